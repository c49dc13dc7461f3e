#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A water volume: the player plunging in ends the ride.
class waterScript : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
