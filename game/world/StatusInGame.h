#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Hit points carried for the scene; no behaviour.
class StatusInGame : public engine::Behaviour {
public:
    float hp = 100.0f;
};

}  // namespace game
