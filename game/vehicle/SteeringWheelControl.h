#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class CanvasGroup;
class EventTrigger;
class Image;
class RectTransform;
class SceneObject;
}  // namespace engine
namespace packages::vehicle_physics {
class VehicleInput;
}

namespace game {

// The touch steering wheel on a canvas image: a finger turns it (by the change of its angle
// from the screen's up direction), released it turns back 20 degrees a frame; each frame its
// angle over the largest angle, to two decimals, steers the vehicle input `inp`.
class SteeringWheelControl : public engine::Behaviour {
public:
    engine::Ref<engine::Image> steeringWheelTexture;
    float input = 0.0f;                                // -1 to 1
    float steeringWheelAngle = 0.0f;                   // degrees, positive = turned right
    float steeringWheelMaximumsteerAngle = 270.0f;     // degrees either way
    float steeringWheelResetPosSpeed = 20.0f;          // degrees per frame
    float steeringWheelCenterDeadZoneRadius = 5.0f;    // reference pixels
    engine::Ref<engine::RectTransform> steeringWheelRect;
    engine::Ref<engine::CanvasGroup> steeringWheelCanvasGroup;
    float steeringWheelTempAngle = 0.0f;               // degrees
    float steeringWheelNewAngle = 0.0f;                // degrees
    bool steeringWheelPressed = false;
    engine::Vec2 steeringWheelCenter{0.0f};            // reference pixels
    engine::Vec2 steeringWheelTouchPos{0.0f};          // reference pixels
    engine::Ref<engine::EventTrigger> eventTrigger;
    engine::Ref<packages::vehicle_physics::VehicleInput> inp;

    // The last steering value sent, -1 to 1.
    float GetSteeringWheelInput() const { return input; }
    bool isSteeringWheelPressed() const { return steeringWheelPressed; }

    // Degrees from 0 to 180 between two directions; 0 when either is zero.
    static float UnsignedAngle(engine::Vec2 from, engine::Vec2 to);
    // `value` to two decimals, a half going to the even hundredth.
    static float RoundToHundredths(float value);

    void Start() override;
    void Update() override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void MoveWheel();
};

}  // namespace game
