#include "game/cameras/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

engine::Ref<CameraRotate> CameraRotate::instance;

namespace {

constexpr float kFixedStep = 0.02f;          // the smoothing factors are per frame, not per second
constexpr float kIdleSpinFactor = 0.05f;     // x xSpeed: 10 degrees per second
constexpr int kPlateCloseUpVehicle = 11;     // its plate sits lower and needs a farther view

// Normalised linear interpolation along the shorter arc.
engine::Quat LerpRotation(engine::Quat from, engine::Quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

int ShownVehicle() {
    if (DatabaseManager::instance) return DatabaseManager::instance->currentVehicle;
    return engine::Prefs().GetInt("CurrentVehicle", 0);
}

// One frame of a glide. The last step also takes up the rounding of the ones before, so
// the glide lands exactly on its goal.
float GlideStep(float value, float goal, float step, bool last) {
    if (!last) return engine::MoveTowards(value, goal, step);
    // Twenty additions round by at most a few millionths of the largest value passed.
    const float rounding = 4e-6f * (std::abs(goal) + step * CameraRotate::kGlideFrames);
    return engine::MoveTowards(value, goal, step + rounding);
}

}  // namespace

float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

void CameraRotate::Start() {
    instance = this;
    Init();
}

void CameraRotate::OnEnable() {
    // The first showing initialises in Start; only a later one starts over here.
    if (Started()) Init();
}

void CameraRotate::Init() {
    engine::Transform& self = Object().transform;
    if (!targetObject) {
        engine::SceneObject& target = engine::SceneObject::Create("Cam Target");
        target.transform.SetPosition(self.Position() + self.Forward() * averageDistance);
        targetObject = target;
    }
    currentDistance = averageDistance;
    desiredDistance = averageDistance;
    rotation = self.Rotation();
    currentRotation = rotation;
    desiredRotation = rotation;
    position = targetObject->transform.Position() - (rotation * engine::Vec3(0, 0, 1) * currentDistance + targetOffset);
    SetMianPos();
}

void CameraRotate::SetMianPos() {
    StartRoutine(Glide(-45.0f, 20.0f, 4.0f));
    isrimSelect = false;
}

void CameraRotate::SetBodyPaintPos() { StartRoutine(Glide(240.0f, 20.0f, 3.4f)); }

void CameraRotate::SetRimPos() {
    StartRoutine(Glide(35.0f, 10.0f, 3.4f));
    isrimSelect = true;
}

void CameraRotate::SetPlatePaintPos() {
    if (ShownVehicle() == kPlateCloseUpVehicle) StartRoutine(Glide(90.0f, 12.0f, 2.7f));
    else StartRoutine(Glide(90.0f, 18.0f, 2.4f));
}

void CameraRotate::OnBeginDrag() { isDragging = true; }
void CameraRotate::OnEndrag() { isDragging = false; }
void CameraRotate::OnDrag() {}

engine::Routine CameraRotate::Glide(float x, float y, float distance) {
    // The steps are fixed at the start, so the glide takes the same frames at any frame rate;
    // glides started while one runs add their steps to its.
    const float xStep = std::abs(x - xDeg) / kGlideFrames;
    const float yStep = std::abs(y - yDeg) / kGlideFrames;
    const float distanceStep = std::abs(distance - desiredDistance) / kGlideFrames;
    for (int frame = 1; frame <= kGlideFrames; ++frame) {
        const bool last = frame == kGlideFrames;
        xDeg = GlideStep(xDeg, x, xStep, last);
        yDeg = GlideStep(yDeg, y, yStep, last);
        desiredDistance = GlideStep(desiredDistance, distance, distanceStep, last);
        co_await engine::WaitNextFrame{};
    }
}

void CameraRotate::LateUpdate() {
    engine::Transform& self = Object().transform;
    const float yMin = static_cast<float>(yMinLimit);
    const float yMax = static_cast<float>(yMaxLimit);
    if (isDragging) {
        const engine::Input& input = engine::Runtime::Current().input;
        xDeg = ClampAngle(xDeg + input.GetAxis("Mouse X") * xSpeed * kFixedStep, -360.0f, 360.0f);
        yDeg = ClampAngle(yDeg - input.GetAxis("Mouse Y") * ySpeed * kFixedStep, yMin, yMax);
        desiredRotation = engine::EulerDegrees(yDeg, xDeg, 0.0f);
        currentRotation = self.Rotation();
        rotation = LerpRotation(currentRotation, desiredRotation, zoomDampening * kFixedStep);
        self.SetRotation(rotation);
    } else {
        // With the rims shown the circling stops, but the camera still settles on the view
        // its glide goes to: left unturned it would never show the rims at all.
        if (!isrimSelect) xDeg += xSpeed * kIdleSpinFactor * engine::Time::DeltaTime();
        yDeg = ClampAngle(yDeg, yMin, yMax);
        desiredRotation = engine::EulerDegrees(yDeg, xDeg, 0.0f);
        currentRotation = self.Rotation();
        rotation = LerpRotation(currentRotation, desiredRotation, zoomDampening * kFixedStep * 2.0f);
        self.SetRotation(rotation);
    }
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = engine::Lerp(currentDistance, desiredDistance, zoomDampening * kFixedStep);
    if (!targetObject) return;
    position = targetObject->transform.Position() - (rotation * engine::Vec3(0, 0, 1) * currentDistance + targetOffset);
    self.SetPosition(position);
}

}  // namespace game
