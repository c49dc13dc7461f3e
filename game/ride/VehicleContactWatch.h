#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DrivingTestGoal;

// On the player's vehicle during a driving test: passes the vehicle's solid touches on.
class VehicleContactWatch : public engine::Behaviour {
public:
    engine::Ref<DrivingTestGoal> test;

    void OnContactBegin(const engine::Contact& contact) override;
};

}  // namespace game
