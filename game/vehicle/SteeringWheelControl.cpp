/*
 * Turns finger movement on a wheel image into a steering value. Start hooks pointer callbacks that
 * only record the press, the touch position and the angle at the press. Update then moves the
 * wheel from that record, rounds its angle to a fraction of the limit and sends it to the vehicle
 * input, so the wheel advances once a frame however many drag events arrive.
 */
#include "game/vehicle/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "packages/vehicle_physics/VehicleInput.h"

namespace game {

namespace {
constexpr engine::Vec2 kUp{0.0f, 1.0f};
constexpr float kNearlyZero = 1e-5f;  // degrees
}  // namespace

float SteeringWheelControl::UnsignedAngle(engine::Vec2 from, engine::Vec2 to) {
    const float lengths = glm::length(from) * glm::length(to);
    // Guards the division: a touch exactly on the centre gives a zero vector and reads as 0
    // degrees.
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)));
}

float SteeringWheelControl::RoundToHundredths(float value) {
    // nearbyint rounds ties to even under the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0);
}

void SteeringWheelControl::OnCreate() { steeringWheelTexture = GetComponent<engine::Image>(); }

void SteeringWheelControl::Start() {
    if (steeringWheelRect && !steeringWheelTexture) return;
    // Without an image there is no wheel to turn: a fault of the scene.
    if (!steeringWheelTexture) return;
    engine::SceneObject& wheel = steeringWheelTexture->Object();
    steeringWheelRect = wheel.GetComponent<engine::RectTransform>();
    steeringWheelCanvasGroup = wheel.GetComponent<engine::CanvasGroup>();
    if (steeringWheelRect) steeringWheelCenter = steeringWheelRect->CanvasBounds().Center();
    engine::EventTrigger* trigger = wheel.GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = &wheel.AddComponent<engine::EventTrigger>();
    eventTrigger = trigger;
    const engine::Ref<SteeringWheelControl> self(this);
    trigger->onPointerDown.push_back([self](const engine::PointerEventData& data) {
        if (!self) return;
        self->steeringWheelPressed = true;
        self->steeringWheelTouchPos = data.position;
        // Taking the angle at the press as the starting point means the first move adds only the
        // change, so the wheel does not jump to the finger.
        self->steeringWheelTempAngle = UnsignedAngle(kUp, data.position - self->steeringWheelCenter);
    });
    trigger->onDrag.push_back([self](const engine::PointerEventData& data) {
        if (self) self->steeringWheelTouchPos = data.position;
    });
    trigger->onEndDrag.push_back([self](const engine::PointerEventData&) {
        if (self) self->steeringWheelPressed = false;
    });
}

void SteeringWheelControl::Update() {
    MoveWheel();
    // With the limit at 270, an angle of 90 gives 0.333 and is sent as 0.33.
    input = RoundToHundredths(steeringWheelAngle / steeringWheelMaximumsteerAngle);
    if (inp) inp->SetSteerInput(input);
}

void SteeringWheelControl::MoveWheel() {
    if (steeringWheelPressed) {
        steeringWheelNewAngle = UnsignedAngle(kUp, steeringWheelTouchPos - steeringWheelCenter);
        if (glm::distance(steeringWheelTouchPos, steeringWheelCenter) > steeringWheelCenterDeadZoneRadius) {
            const float change = steeringWheelNewAngle - steeringWheelTempAngle;
            // The angle grows away from up on both sides, so its change is negated on the left:
            // going from 30 to 40 degrees adds 10 on the right half and takes 10 off on the left.
            steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? change : -change;
        }
        steeringWheelAngle =
            std::clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
        // Stored inside the dead zone too, so the angle swept there is not added in one jump when
        // the finger leaves it.
        steeringWheelTempAngle = steeringWheelNewAngle;
    } else if (std::abs(steeringWheelAngle) > kNearlyZero) {
        // A last step that would overshoot ends at 0 instead: released at 50, the wheel goes to
        // 30, 10, then 0.
        if (std::abs(steeringWheelResetPosSpeed) > std::abs(steeringWheelAngle)) {
            steeringWheelAngle = 0.0f;
            return;  // the picture keeps its last turn for this frame
        }
        steeringWheelAngle += steeringWheelAngle > 0.0f ? -steeringWheelResetPosSpeed : steeringWheelResetPosSpeed;
    }
    if (steeringWheelRect)
        steeringWheelRect->Object().transform.SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, -steeringWheelAngle));
}

// The wheel angle itself is kept, so once enabled again the wheel goes on turning back from where
// it stood.
void SteeringWheelControl::OnDisable() {
    steeringWheelPressed = false;
    input = 0.0f;
    // A hidden wheel must not leave the vehicle steering at its last value.
    if (inp) inp->SetSteerInput(0.0f);
}

}  // namespace game
