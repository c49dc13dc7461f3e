/*
 * Turns the vehicle by the horizontal axis each frame and, once EndFly has been called, casts a
 * ray along the vehicle's own downward direction until ground is near. Folding the wings runs on
 * its own timer and does not wait for the ray. The gas is only stored here, in gasThrottle.
 */
#include "game/vehicle/CarController.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"

namespace game {

namespace {
// Closer than this, in metres, the ground ends the flight watch.
constexpr float kGroundNear = 10.0f;
constexpr float kFoldWingsSeconds = 2.0f;
}  // namespace

void CarController::Start() {
    _rig = GetComponent<engine::Rigidbody>();
    if (engine::Slider* gas = slider.Get()) gas->SetValue(0.4f);
}

void CarController::GasPedal(const engine::Slider& gas) { gasThrottle = gas.Value(); }

void CarController::EndFly() {
    isEndFly = true;
    Invoke([this] { OffWings(); }, kFoldWingsSeconds, "OffWings");
}

void CarController::OffWings() {
    if (engine::SceneObject* w = wings.Get()) w->SetActive(false);
}

void CarController::Update() {
    hAxis = engine::Runtime::Current().input.GetAxis("Horizontal");
    engine::Transform& t = Object().transform;
    if (hAxis != 0.0f) {
        // Through Euler angles, so pitch and roll stay exactly as they were.
        engine::Vec3 euler = engine::ToEulerDegrees(t.LocalRotation());
        // At full input and the default speed, a frame of 0.02 s turns it by 0.02 * 50 = 1 degree.
        euler.y += engine::Time::DeltaTime() * xRotSpeed * hAxis;
        t.SetLocalRotation(engine::EulerDegrees(euler));
    }
    if (!isEndFly) return;
    const engine::Vec3 down = -t.Up();
    if (auto found = engine::PhysicsWorld::Current().Raycast(t.Position(), down, engine::kInfiniteDistance, layer)) {
        hit = *found;
        // At exactly 10 m the watch goes on. A miss keeps the last hit, and the next frame tries
        // again.
        if (hit.distance < kGroundNear) isEndFly = false;
    }
}

}  // namespace game
