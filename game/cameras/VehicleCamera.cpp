/*
 * Places the camera after the frame's updates, either chasing the vehicle or sitting at one of the
 * listed views. LateUpdate handles the keys first, so a view switch takes effect in the same
 * frame. The chase view smooths its angles, then derives its position from them and shortens its
 * reach where something blocks the line.
 */
#include "game/cameras/VehicleCamera.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace game {
namespace {

// SmoothDamp along the shorter arc.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // From 350 to 10 the difference is 20, so it damps toward 370 instead of turning back through
    // 340 degrees.
    return engine::SmoothDamp(current, current + engine::DeltaAngle(current, target), velocity, smoothTime, dt);
}

}  // namespace

void VehicleCamera::Start() {
    if (target) body_ = target->GetComponent<engine::Rigidbody>();
}

// With two fixed views the values run 0, 1, 2, 0; with none, the value returns to 0 at once.
void VehicleCamera::CameraSwitch() {
    ++Switch;
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void VehicleCamera::RestCar() {
    if (restTime != 0.0f || !target) return;
    if (!body_) body_ = target->GetComponent<engine::Rigidbody>();
    if (body_) body_->AddForce(engine::Vec3(0.0f, kRightingForce, 0.0f));
    // The vehicle keeps no heading of its own: it takes the camera's yaw, with pitch and roll
    // zeroed.
    const float yaw = Object().transform.EulerAngles().y;
    target->transform.SetRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
    // The body gets the same rotation as the transform, so the two agree after the jump.
    if (body_) body_->SetRotation(target->transform.Rotation());
    restTime = kRightingCooldown;
}

void VehicleCamera::LateUpdate() {
    if (!target) return;
    engine::Runtime& rt = engine::Runtime::Current();
    const float dt = engine::Time::DeltaTime();
    if (rt.input.GetKeyDown("g")) RestCar();
    if (rt.input.GetKeyDown("r")) {
        if (engine::Scene* scene = rt.scenes.ActiveScene()) rt.scenes.LoadAsync(scene->Name());
    }
    // Stops at exactly 0, which RestCar's test for an elapsed cooldown relies on.
    restTime = engine::MoveTowards(restTime, 0.0f, dt);
    if (rt.input.GetKeyDown("c")) CameraSwitch();

    engine::Transform& self = Object().transform;
    if (Switch > 0) {
        const engine::Ref<engine::SceneObject>& view = cameraSwitchView[static_cast<std::size_t>(Switch - 1)];
        // An empty slot leaves the camera where it was until the next switch.
        if (!view) return;
        self.SetPosition(view->transform.Position());
        // Position snaps but rotation eases: a 0.02 s frame covers a tenth of the way.
        self.SetRotation(glm::mix(self.Rotation(), view->transform.Rotation(), engine::Clamp01(5.0f * dt)));
        self.SetRotation(glm::normalize(self.Rotation()));
        return;
    }
    const engine::Vec3 mine = self.EulerAngles();
    const engine::Vec3 theirs = target->transform.EulerAngles();
    const float pitch = SmoothDampAngle(mine.x, theirs.x + Angle, xVelocity, smooth, dt);
    const float yaw = SmoothDampAngle(mine.y, theirs.y, yVelocity, smooth, dt);
    self.SetRotation(engine::EulerDegrees(pitch, yaw, 0.0f));
    // Read after the new rotation is set, so the pivot stays centred in the view.
    const engine::Vec3 back = -self.Forward();
    const engine::Vec3 pivot = target->transform.Position() + engine::Vec3(0.0f, height, 0.0f);
    float reach = distance;
    // A zero mask skips the ray and keeps the full distance. Otherwise the ray starts at the
    // pivot, so the hit distance is the reach that stops the camera at the obstacle.
    if (lineOfSightMask != 0) {
        if (auto hit = engine::PhysicsWorld::Current().Raycast(pivot, back, distance, lineOfSightMask,
                                                               engine::TriggerQuery::Ignore))
            reach = hit->distance;
    }
    self.SetPosition(pivot + back * reach);
}

}  // namespace game
