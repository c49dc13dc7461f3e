#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// The vehicle and environment screen. For now only the chosen environment, which the
// ride scene reads and reloads to restart.
class VehicleSelection : public engine::Behaviour {
public:
    inline static std::string CurrentEnvName = "CityDay";  // "CityDay" or "CityNight"
    inline static bool nightenv = false;
};

}  // namespace game
