#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
}

namespace game {

// On a signal's red-only trigger object: the player's vehicle entering it is warned, or,
// when the carried customer objects to red lights, fined (through the ride controller).
class SignalCrossing : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void OnDisable() override;

private:
    int playerInside_ = 0;  // player colliders inside, so one vehicle entry counts once
};

}  // namespace game
