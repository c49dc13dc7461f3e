/*
 * Adds pointer and wheel input to a wanted yaw, pitch and distance each physics step, limits pitch
 * and distance, and eases the camera from its present view toward them.
 */
#include "game/cameras/RotateCam.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace game {

void RotateCam::OnCreate() { dist = distance; }

void RotateCam::Start() {
    const engine::Vec3 angles = Object().transform.EulerAngles();
    x = angles.y;
    y = angles.x;
}

void RotateCam::FixedUpdate() {
    if (!target) return;
    const engine::Input& input = engine::Runtime::Current().input;
    const float dt = engine::Time::DeltaTime();
    const float turn = input.GetAxis("Mouse X");
    if (turn != 0.0f) x += turn * xSpeed;
    else x += dt * xSpeed;
    y -= input.GetAxis("Mouse Y") * ySpeed;
    distance -= input.GetAxis("Mouse ScrollWheel") * distSpeed;
    WrapPitch();
    distance = std::clamp(distance, distMinLimit, distMaxLimit);
    dist = engine::Lerp(dist, distance, distDamping * dt);

    engine::Transform& self = Object().transform;
    const engine::Quat goal = engine::EulerDegrees(y, x, 0.0f);
    self.SetRotation(glm::slerp(self.Rotation(), goal, std::clamp(dt * orbitDamping, 0.0f, 1.0f)));
    // Uses the eased rotation just set, so the target stays straight ahead while the turn lags.
    self.SetPosition(target->transform.Position() + self.Rotation() * engine::Vec3(0.0f, 0.0f, -dist));
}

// With limits -20 and 80, a pitch of 350 becomes -10. A pitch of 200 drops to -160, returns to 200
// and ends at 80, as 200 - 30 is under 180.
void RotateCam::WrapPitch() {
    while (yMaxLimit < yMinLimit) yMaxLimit += 360.0f;
    while (y > yMaxLimit) y -= 360.0f;
    while (y < yMinLimit) y += 360.0f;
    // A range narrower than a turn can leave it above the top: the nearer limit takes it.
    if (y > yMaxLimit) y = (y - (yMaxLimit + yMinLimit) / 2.0f) < 180.0f ? yMaxLimit : yMinLimit;
}

}  // namespace game
