#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The kind of crossroad a signal group stands at; no behaviour.
class LightManager : public engine::Behaviour {
public:
    bool TCrossroad = false;
    bool standardCrossroad = false;
};

}  // namespace game
