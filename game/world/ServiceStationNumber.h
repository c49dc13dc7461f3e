#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Which service station (1 to 4) a tappable map object stands for.
class ServiceStationNumber : public engine::Behaviour {
public:
    int stationNo = 1;
};

}  // namespace game
