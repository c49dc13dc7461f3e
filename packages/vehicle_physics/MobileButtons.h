#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::vehicle_physics {

class SteeringWheel;
class TouchButton;

// The package's on-screen control set: five slots a control panel fills with its own controls.
class MobileButtons : public engine::Behaviour {
public:
    // The first one created; later ones take over when it goes.
    inline static engine::Ref<MobileButtons> instance;

    engine::Ref<TouchButton> gasButton;
    engine::Ref<TouchButton> brakeButton;
    engine::Ref<TouchButton> leftButton;
    engine::Ref<TouchButton> rightButton;
    engine::Ref<SteeringWheel> steeringWheel;

    // What the slots' controls hold now; an empty slot or a hidden control reads 0.
    float Gas() const;    // 0 to 1
    float Brake() const;  // 0 to 1
    float ButtonSteer() const;  // right minus left, -1 to 1
    float WheelSteer() const;   // -1 to 1

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace packages::vehicle_physics
