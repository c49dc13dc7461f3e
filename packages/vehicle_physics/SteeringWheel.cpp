/*
 * Turns finger drags about the rectangle's centre into a clamped angle, which Update then draws,
 * normalises into the input and springs back once released. Drags change only the angle, so the
 * input follows at the next Update.
 */
#include "packages/vehicle_physics/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace packages::vehicle_physics {

engine::Vec2 SteeringWheel::Centre() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect ? rect->CanvasBounds().Center() : engine::Vec2(0.0f);
}

void SteeringWheel::OnPointerDown(const engine::PointerEventData& data) {
    pressed = true;
    last_ = data.position;
}

void SteeringWheel::OnDrag(const engine::PointerEventData& data) {
    if (!pressed) return;
    const engine::Vec2 from = last_ - Centre();
    const engine::Vec2 to = data.position - Centre();
    last_ = data.position;
    // Too near the centre the direction means nothing.
    if (glm::length(from) < 1.0f || glm::length(to) < 1.0f) return;
    // Screen y points up, so a clockwise turn has a negative cross product.
    const float turn = glm::degrees(std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)));
    // A drag from (10, 0) to (0, -10) off the centre gives a turn of -90, so subtracting it adds
    // 90 degrees to the right.
    angle = std::clamp(angle - turn, -maximumSteerAngle, maximumSteerAngle);
}

void SteeringWheel::OnPointerUp(const engine::PointerEventData&) { pressed = false; }

void SteeringWheel::OnDisable() {
    pressed = false;
    angle = 0.0f;
    input = 0.0f;
}

void SteeringWheel::Update() {
    if (!pressed && angle != 0.0f) {
        const float step = resetSpeed * engine::Time::DeltaTime();
        // The last step snaps to 0 instead of overshooting: with a step of 12, 5 becomes 0 and -30
        // becomes -18.
        angle = std::abs(angle) <= step ? 0.0f : angle - std::copysign(step, angle);
    }
    ObjectTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, -angle));
    input = maximumSteerAngle > 0.0f ? angle / maximumSteerAngle : 0.0f;
}

}  // namespace packages::vehicle_physics
