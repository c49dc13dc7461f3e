/*
 * Places the camera each frame, either trailing the target or orbiting it. Start takes the view
 * points and distances from vehicleView; LateUpdate then advances the slow-motion zoom, reads the
 * mode key, resets the follow state when the mode has changed and runs one of the two steps. The
 * slow-motion routines do not move the camera themselves: they set the zoom rate, the flag and the
 * look object's yaw, which LateUpdate and the follow step pick up.
 */
#include "game/cameras/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/frontend/MenuSupport.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/stunt_physics/VehicleView.h"

namespace game {
namespace {

constexpr float kRadToDeg = 57.29578f;

float Yaw(const engine::Transform& t) { return t.EulerAngles().y; }

// Angle interpolation along the shorter arc, factor clamped to [0, 1].
float LerpAngle(float from, float to, float t) { return from + engine::DeltaAngle(from, to) * engine::Clamp01(t); }

// With followVelocity off, the follow step takes its heading from this object's yaw, so turning it
// swings the camera round the vehicle.
void SetLookYaw(const engine::Ref<engine::SceneObject>& look, float yaw) {
    if (look) look->transform.SetLocalRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
}

}  // namespace

// The latest camera created takes over the instance.
void CameraFollow::OnCreate() { instance = this; }

void CameraFollow::OnEnable() {
    m_transform = &Object().transform;
    InitOrbit();
    ResetCamera();
}

void CameraFollow::InitOrbit() {
    m_orbitDistance = orbitSettings.distance;
    m_orbitX = 0.0f;
    m_orbitY = 0.0f;
}

void CameraFollow::Start() {
    Rotationangel = 90;
    if (!menu::Present(static_cast<bool>(vehicleView), "CameraFollow", "vehicleView")) return;
    target = vehicleView->lookAtPoint;
    targetFixedPosition = vehicleView->driverViewPoint;
    orbitCamPosition = vehicleView->orbitViewPoint;
    smoothFollowSettings.distance = vehicleView->viewDistance;
    smoothFollowSettings.height = vehicleView->viewHeight;
    m_orbitDistance = vehicleView->viewDistance;
    // The reset in OnEnable ran before the target was taken from the vehicle, so the follow state
    // is set again here.
    ResetCamera();
}

void CameraFollow::ResetCamera() {
    if (!target) return;
    m_smoothLastPos = target->transform.Position();
    // Seeds the smoothed velocity along the target's facing, so that following begins from behind
    // it.
    m_smoothVelocity = target->transform.Forward() * 2.0f;
    m_smoothTargetAngle = Yaw(target->transform);
}

void CameraFollow::LateUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (rotateCamSlomo) {
        // The rate is signed: from a distance of 6, +5 for one second moves the camera out to
        // about 11, then -5 brings it back until it reaches the saved distance, which ends the
        // zoom.
        smoothFollowSettings.distance += smoothDistance * dt;
        if (smoothFollowSettings.distance <= preSmoothDistance) {
            rotateCamSlomo = false;
            smoothDistance = 0.0f;
        }
    }
    if (engine::Runtime::Current().input.GetKeyDown(changeCameraKey)) {
        if (mode == Mode::MouseOrbit) mode = Mode::SmoothFollow;
        else if (mode == Mode::SmoothFollow) mode = Mode::MouseOrbit;
    }
    // The key, the button and SlomoEffect all just set the mode; comparing it here catches every
    // such change in one place.
    if (mode != m_prevMode) {
        ResetCamera();
        m_prevMode = mode;
    }
    // Nothing to follow at time scale 0 (paused, failed): the view stays put.
    if (dt <= 0.0f) return;
    if (mode == Mode::MouseOrbit) OrbitStep(dt);
    else if (mode == Mode::SmoothFollow) SmoothFollowStep(dt);
}

void CameraFollow::SmoothFollowStep(float dt) {
    if (!target) return;
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    engine::Transform& self = Object().transform;
    const engine::Vec3 targetPos = target->transform.Position();
    // The division relies on LateUpdate having returned already when dt is 0.
    engine::Vec3 v = (targetPos - m_smoothLastPos) / dt;
    m_smoothLastPos = targetPos;
    // Vertical speed is dropped, so falls and jumps do not count towards the heading.
    v.y = 0.0f;
    // At 1 unit per second or less the last heading is kept, so small jitters of a standing
    // vehicle do not turn the view.
    if (glm::length(v) > 1.0f) {
        m_smoothVelocity = glm::mix(m_smoothVelocity, v, engine::Clamp01(s.velocityDamping * dt));
        // Yaw is measured from +z towards +x, hence x comes first: (0, 0, 1) gives 0 degrees and
        // (1, 0, 0) gives 90.
        m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * kRadToDeg;
    }
    if (!s.followVelocity) m_smoothTargetAngle = Yaw(target->transform);
    wantedHeight = targetPos.y + s.height;
    // From 350 to 10 degrees at a factor of 0.5 the result is 360, not 180, because the shorter
    // arc is taken.
    currentRotationAngle = LerpAngle(Yaw(self), m_smoothTargetAngle, s.rotationDamping * dt);
    currentHeight = engine::Lerp(self.Position().y, wantedHeight, s.heightDamping * dt);
    const engine::Quat yaw = engine::EulerDegrees(0.0f, currentRotationAngle, 0.0f);
    engine::Vec3 placed = targetPos - yaw * engine::Vec3(0.0f, 0.0f, 1.0f) * s.distance;
    placed.y = currentHeight;
    self.SetPosition(placed);
    // The aim point lies above the target by a share of the camera height.
    self.LookAt(targetPos + engine::Vec3(0.0f, s.height * s.viewHeightRatio, 0.0f));
}

void CameraFollow::OrbitStep(float dt) {
    if (!target) return;
    CameraOrbitSettings& o = orbitSettings;
    const engine::Input& input = engine::Runtime::Current().input;
    m_orbitX += input.GetAxis("Horizontal") * o.horizontalSpeed;
    m_orbitY -= input.GetAxis("Vertical") * o.verticalSpeed;
    m_orbitY = std::clamp(m_orbitY, o.minVerticalAngle, o.maxVerticalAngle);
    o.distance = std::clamp(o.distance, o.minDistance, o.maxDistance);
    m_orbitDistance = engine::Lerp(m_orbitDistance, o.distance, o.distanceDamping * dt);
    engine::Transform& self = Object().transform;
    const engine::Quat wanted = engine::EulerDegrees(m_orbitY, m_orbitX, 0.0f);
    // The position below uses this smoothed rotation, not the wanted one, so the camera keeps
    // facing the centre while it catches up.
    const engine::Quat rotation = glm::slerp(self.Rotation(), wanted, engine::Clamp01(dt * o.orbitDamping));
    self.SetRotation(rotation);
    const engine::Vec3 centre = orbitCamPosition ? orbitCamPosition->transform.Position() : target->transform.Position();
    // With no rotation and a distance of 5, the camera sits 5 units along -z from the centre.
    self.SetPosition(centre + rotation * engine::Vec3(0.0f, 0.0f, -m_orbitDistance));
}

void CameraFollow::CameraButtonClicked() {
    if (mode == Mode::MouseOrbit) {
        mode = Mode::SmoothFollow;
        return;
    }
    // Steps to the next enumerator, so this depends on the order in which Mode is declared.
    mode = static_cast<Mode>(static_cast<std::int32_t>(mode) + 1);
    InitOrbit();
    menu::SetShown(Tutorial, true, "CameraFollow", "Tutorial");
}

void CameraFollow::SlomoEffect() {
    // Changes sides on each call: Start sets 90, so the first effect uses -90 and the second 90.
    if (Rotationangel == 90) Rotationangel = -90;
    else if (Rotationangel == -90) Rotationangel = 90;
    // The zoom changes the follow distance, which only the follow step reads.
    mode = Mode::SmoothFollow;
    StartRoutine(Slomo());
}

engine::Routine CameraFollow::Slomo() {
    rotateCamSlomo = true;
    SetLookYaw(target, static_cast<float>(Rotationangel));
    preSmoothDistance = smoothFollowSettings.distance;
    smoothDistance = 5.0f;
    co_await engine::WaitSeconds(1.0f);
    smoothDistance = -5.0f;
    SetLookYaw(target, 0.0f);
    co_await engine::WaitSeconds(0.3f);
    // The time scale is only put back here, not lowered; the reset button becomes usable at the
    // same moment.
    engine::Time::SetScale(1.0f);
    if (GameManagerScript::instance && GameManagerScript::instance->resetBtn)
        GameManagerScript::instance->resetBtn->interactable = true;
}

void CameraFollow::changeCamfor_Parking(float angel) { StartRoutine(ParkingSlomo(angel)); }

engine::Routine CameraFollow::ParkingSlomo(float angel) {
    rotateCamSlomo = true;
    SetLookYaw(target, angel);
    co_await engine::WaitSeconds(7.0f);
    SetLookYaw(target, 0.0f);
    // The body is handed back to physics only after the view has been turned back.
    if (VehicleManagerScript::_rigidbody) VehicleManagerScript::_rigidbody->SetKinematic(false);
}

void CameraFollow::StopSlomoEffect() {}

}  // namespace game
