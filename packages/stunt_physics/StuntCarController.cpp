#include "packages/stunt_physics/StuntCarController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace packages::stunt_physics {

using engine::Log;
using engine::Vec3;

namespace {

constexpr float kGravity = 9.81f;
// Below this forward speed, metres per second, the car counts as stopped for choosing
// between braking and reversing.
constexpr float kStoppedSpeed = 0.5f;
// The drive eases off over the last metres per second before the target speed, so the
// speed settles on it instead of overshooting.
constexpr float kTaperSpeed = 2.0f;
// Degrees of tilt up to which a car in the air levels itself.
constexpr float kMaxLevelTilt = 75.0f;

bool Finite(float v) { return std::isfinite(v); }

class DescChecker {
public:
    explicit DescChecker(StuntCarDesc& desc) : desc_(desc) {}

    void Positive(float StuntCarDesc::*field, const char* name) {
        float& v = desc_.*field;
        if (Finite(v) && v > 0.0f) return;
        Reject(name, "is not above 0");
        v = defaults_.*field;
    }
    void NotNegative(float StuntCarDesc::*field, const char* name) {
        float& v = desc_.*field;
        if (Finite(v) && v >= 0.0f) return;
        Reject(name, "is below 0");
        v = defaults_.*field;
    }
    void Fraction(float StuntCarDesc::*field, const char* name) {
        float& v = desc_.*field;
        if (Finite(v) && v >= 0.0f && v <= 1.0f) return;
        Reject(name, "is not between 0 and 1");
        v = defaults_.*field;
    }
    void Reject(const char* name, const char* problem) {
        Log::Error("stunt_physics", std::string("StuntCarDesc.") + name + " " + problem + "; the default is used");
    }
    const StuntCarDesc& Defaults() const { return defaults_; }

private:
    StuntCarDesc& desc_;
    StuntCarDesc defaults_{};
};

StuntCarDesc Checked(StuntCarDesc d) {
    DescChecker c(d);
    c.Positive(&StuntCarDesc::mass, "mass");
    if (!engine::IsFinite(d.centerOfMass)) {
        c.Reject("centerOfMass", "is not finite");
        d.centerOfMass = c.Defaults().centerOfMass;
    }
    c.Positive(&StuntCarDesc::halfTrack, "halfTrack");
    c.Positive(&StuntCarDesc::frontAxle, "frontAxle");
    c.Positive(&StuntCarDesc::rearAxle, "rearAxle");
    if (!Finite(d.wheelTop)) {
        c.Reject("wheelTop", "is not finite");
        d.wheelTop = c.Defaults().wheelTop;
    }
    c.Positive(&StuntCarDesc::wheelRadius, "wheelRadius");
    c.Positive(&StuntCarDesc::suspensionRestLength, "suspensionRestLength");
    c.Positive(&StuntCarDesc::suspensionStiffness, "suspensionStiffness");
    c.NotNegative(&StuntCarDesc::dampingCompression, "dampingCompression");
    c.NotNegative(&StuntCarDesc::dampingRelaxation, "dampingRelaxation");
    c.Positive(&StuntCarDesc::tyreGrip, "tyreGrip");
    c.Fraction(&StuntCarDesc::rollInfluence, "rollInfluence");
    c.Positive(&StuntCarDesc::springLoadLimit, "springLoadLimit");
    c.Positive(&StuntCarDesc::topSpeed, "topSpeed");
    c.Positive(&StuntCarDesc::reverseSpeed, "reverseSpeed");
    c.Positive(&StuntCarDesc::driveForce, "driveForce");
    c.Fraction(&StuntCarDesc::frontDriveShare, "frontDriveShare");
    c.Positive(&StuntCarDesc::brakeForce, "brakeForce");
    c.Positive(&StuntCarDesc::handbrakeForce, "handbrakeForce");
    c.NotNegative(&StuntCarDesc::rollingResistance, "rollingResistance");
    c.NotNegative(&StuntCarDesc::airDrag, "airDrag");
    c.NotNegative(&StuntCarDesc::downforce, "downforce");
    c.Positive(&StuntCarDesc::maxSteerDegrees, "maxSteerDegrees");
    c.Positive(&StuntCarDesc::minSteerDegrees, "minSteerDegrees");
    if (d.minSteerDegrees > d.maxSteerDegrees) {
        c.Reject("minSteerDegrees", "is above maxSteerDegrees");
        d.minSteerDegrees = std::min(c.Defaults().minSteerDegrees, d.maxSteerDegrees);
    }
    c.Positive(&StuntCarDesc::steerRate, "steerRate");
    c.NotNegative(&StuntCarDesc::airLevelStiffness, "airLevelStiffness");
    c.NotNegative(&StuntCarDesc::airLevelDamping, "airLevelDamping");
    c.NotNegative(&StuntCarDesc::standUpSeconds, "standUpSeconds");
    return d;
}

float CleanAxis(float v, float lo, float hi) { return Finite(v) ? std::clamp(v, lo, hi) : 0.0f; }

}  // namespace

StuntCarController::StuntCarController(StuntCarDesc desc) : desc_(Checked(desc)) {}

StuntCarController::~StuntCarController() = default;

StuntCarController& StuntCarController::AddTo(engine::SceneObject& object, StuntCarDesc desc) {
    StuntCarController& controller = object.AddComponent<StuntCarController>(desc);
    controller.Build();
    return controller;
}

void StuntCarController::OnCreate() { Build(); }

void StuntCarController::OnDisable() {
    braking_ = false;
    engine::RaycastVehicle* vehicle = Vehicle();
    if (!vehicle) return;
    // The vehicle keeps applying what it was last told; nobody is driving now.
    for (int i = 0; i < vehicle->WheelCount(); ++i) {
        vehicle->SetEngineForce(i, 0.0f);
        vehicle->SetBrake(i, desc_.rollingResistance);
    }
}

void StuntCarController::Build() {
    if (built_) return;
    built_ = true;
    engine::SceneObject& object = Object();
    if (!object.GetComponent<engine::Rigidbody>()) {
        object.AddComponent<engine::Rigidbody>(engine::BodyDesc{
            .mass = desc_.mass,
            .drag = 0.0f,
            .angularDrag = 0.3f,
            // A raycast vehicle must stay awake to feel its inputs.
            .canSleep = false,
            .centerOfMass = desc_.centerOfMass,
        });
    }
    auto* vehicle = object.GetComponent<engine::RaycastVehicle>();
    if (!vehicle) vehicle = &object.AddComponent<engine::RaycastVehicle>();
    if (vehicle->WheelCount() > 0) return;  // the content set its own wheels

    const float maxForce = desc_.mass * kGravity * 0.25f * desc_.springLoadLimit;
    auto wheel = [&](float x, float z, bool steered) {
        vehicle->AddWheel(engine::WheelDesc{
            .connectionPoint = {x, desc_.wheelTop, z},
            .suspensionRestLength = desc_.suspensionRestLength,
            .radius = desc_.wheelRadius,
            .steered = steered,
            .suspensionStiffness = desc_.suspensionStiffness,
            .dampingCompression = desc_.dampingCompression,
            .dampingRelaxation = desc_.dampingRelaxation,
            .frictionSlip = desc_.tyreGrip,
            .rollInfluence = desc_.rollInfluence,
            .maxSuspensionTravel = desc_.suspensionRestLength * 0.9f,
            .maxSuspensionForce = maxForce,
        });
    };
    wheel(-desc_.halfTrack, desc_.frontAxle, true);
    wheel(desc_.halfTrack, desc_.frontAxle, true);
    wheel(-desc_.halfTrack, -desc_.rearAxle, false);
    wheel(desc_.halfTrack, -desc_.rearAxle, false);
}

engine::Rigidbody* StuntCarController::Body() const { return GetComponent<engine::Rigidbody>(); }

engine::RaycastVehicle* StuntCarController::Vehicle() const { return GetComponent<engine::RaycastVehicle>(); }

float StuntCarController::ForwardSpeed() const {
    const engine::Rigidbody* body = Body();
    return body ? glm::dot(body->Velocity(), ObjectTransform().Forward()) : 0.0f;
}

float StuntCarController::SpeedKmh() const {
    const engine::Rigidbody* body = Body();
    if (!body) return 0.0f;
    // The suspension's push lands after each step's integration, so a car at rest reads
    // g x step upward; along the body's up axis that is the springs, not driving.
    const Vec3 up = ObjectTransform().Up();
    const Vec3 v = body->Velocity();
    return glm::length(v - up * glm::dot(v, up)) * 3.6f;
}

int StuntCarController::GroundedWheels() const {
    const engine::RaycastVehicle* vehicle = Vehicle();
    if (!vehicle) return 0;
    int count = 0;
    for (int i = 0; i < vehicle->WheelCount(); ++i)
        if (vehicle->GetWheelState(i).grounded) ++count;
    return count;
}

float StuntCarController::TiltDegrees() const {
    const float cosine = std::clamp(ObjectTransform().Up().y, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

float StuntCarController::RollDegrees() const {
    const engine::Transform& t = ObjectTransform();
    const Vec3 forward = t.Forward();
    const Vec3 worldUp(0.0f, 1.0f, 0.0f);
    const Vec3 upright = worldUp - forward * glm::dot(worldUp, forward);
    if (glm::length(upright) < 1e-4f) return 0.0f;  // on its nose or tail: no roll to speak of
    // Tipping right turns the body's up toward its right, a negative turn about forward.
    return -engine::SignedAngle(upright, t.Up(), forward);
}

void StuntCarController::StandUp() {
    engine::Rigidbody* body = Body();
    if (!body) return;
    const engine::Transform& t = ObjectTransform();
    Vec3 heading = t.Forward();
    heading.y = 0.0f;
    // On its nose or tail the forward axis says nothing of the heading; its up axis does.
    if (glm::length(heading) < 1e-3f) heading = Vec3(t.Up().x, 0.0f, t.Up().z) * (t.Forward().y > 0.0f ? 1.0f : -1.0f);
    const float yaw = glm::length(heading) < 1e-3f ? 0.0f : glm::degrees(std::atan2(heading.x, heading.z));
    body->SetPosition(t.Position() + Vec3(0.0f, desc_.wheelRadius + desc_.suspensionRestLength, 0.0f));
    body->SetRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    lyingSeconds_ = 0.0f;
    airborneSeconds_ = 0.0f;
}

void StuntCarController::FixedUpdate() {
    throttleInput = CleanAxis(throttleInput, 0.0f, 1.0f);
    brakeInput = CleanAxis(brakeInput, 0.0f, 1.0f);
    steerInput = CleanAxis(steerInput, -1.0f, 1.0f);

    engine::RaycastVehicle* vehicle = Vehicle();
    engine::Rigidbody* body = Body();
    if (!vehicle || !body || vehicle->WheelCount() < 4 || !vehicle->InSimulation()) {
        braking_ = false;  // held (kinematic) or not simulated
        return;
    }
    const float step = engine::Time::DeltaTime();
    const float forwardSpeed = ForwardSpeed();
    const bool grounded = GroundedWheels() > 0;
    airborneSeconds_ = grounded ? 0.0f : airborneSeconds_ + step;
    Steer(step, forwardSpeed);
    Drive(forwardSpeed);
    PressOntoRoad(grounded);
    // Past this tilt with no wheel down it is a crash, not a flight: the stand-up deals with it.
    if (!grounded && TiltDegrees() < kMaxLevelTilt) LevelInAir();
    WatchForFall(step);
}

void StuntCarController::Steer(float step, float forwardSpeed) {
    steerAmount_ = engine::MoveTowards(steerAmount_, steerInput, desc_.steerRate * step);
    // Full lock at walking pace narrowing to the minimum at top speed, so a flick of the
    // wheel at speed turns the car instead of spinning or rolling it.
    const float t = engine::Clamp01((std::abs(forwardSpeed) - 2.0f) / std::max(desc_.topSpeed - 2.0f, 1e-3f));
    const float lock = engine::Lerp(desc_.maxSteerDegrees, desc_.minSteerDegrees, std::sqrt(t));
    steerDegrees_ = steerAmount_ * lock;
    engine::RaycastVehicle& vehicle = *Vehicle();
    vehicle.SetSteering(kFrontLeft, glm::radians(steerDegrees_));
    vehicle.SetSteering(kFrontRight, glm::radians(steerDegrees_));
}

void StuntCarController::Drive(float forwardSpeed) {
    engine::RaycastVehicle& vehicle = *Vehicle();
    float drive = 0.0f;      // newtons over all wheels, negative backwards
    float brake = 0.0f;      // newtons over all wheels
    float rearBrake = 0.0f;  // newtons over the rear wheels only

    if (throttleInput > 0.0f) {
        if (forwardSpeed < -kStoppedSpeed) {
            brake = desc_.brakeForce * throttleInput;  // rolling back: stop first
        } else {
            const float target = desc_.topSpeed * throttleInput;
            drive = desc_.driveForce * throttleInput * engine::Clamp01((target - forwardSpeed) / kTaperSpeed);
        }
    }
    if (brakeInput > 0.0f) {
        if (forwardSpeed > kStoppedSpeed) {
            drive = std::min(drive, 0.0f);
            brake = std::max(brake, desc_.brakeForce * brakeInput);
        } else if (throttleInput <= 0.0f) {
            const float target = desc_.reverseSpeed * brakeInput;
            drive = -desc_.driveForce * 0.6f * brakeInput * engine::Clamp01((target + forwardSpeed) / kTaperSpeed);
        }
    }
    if (handbrake) {
        drive = 0.0f;
        rearBrake = desc_.handbrakeForce;
    }
    braking_ = brake > 0.0f || handbrake;

    // A wheel with drive on it takes no brake in the simulation, so a coasting wheel gets
    // the rolling resistance as a light brake and a driven one none.
    const float perWheelBrake = brake * 0.25f;
    const float front = drive * desc_.frontDriveShare * 0.5f;
    const float rear = drive * (1.0f - desc_.frontDriveShare) * 0.5f;
    for (int wheel : {kFrontLeft, kFrontRight, kRearLeft, kRearRight}) {
        const bool isRear = wheel == kRearLeft || wheel == kRearRight;
        const float force = isRear ? rear : front;
        const float b = std::max(perWheelBrake, isRear ? rearBrake * 0.5f : 0.0f);
        vehicle.SetEngineForce(wheel, force);
        vehicle.SetBrake(wheel, force != 0.0f ? b : std::max(b, desc_.rollingResistance));
    }
}

void StuntCarController::PressOntoRoad(bool grounded) {
    engine::Rigidbody& body = *Body();
    const Vec3 velocity = body.Velocity();
    const float speed = glm::length(velocity);
    if (speed < 1e-3f) return;
    // Air drag grows with the square of speed and points against the motion.
    if (desc_.airDrag > 0.0f) body.AddForce(-velocity * speed * desc_.airDrag);
    // Downforce along the body's own down keeps fast cars on their wheels over crests.
    if (grounded && desc_.downforce > 0.0f) body.AddForce(-ObjectTransform().Up() * speed * speed * desc_.downforce);
}

void StuntCarController::LevelInAir() {
    if (desc_.airLevelStiffness <= 0.0f && desc_.airLevelDamping <= 0.0f) return;
    engine::Rigidbody& body = *Body();
    const engine::Transform& t = ObjectTransform();
    const Vec3 up = t.Up();
    const Vec3 worldUp(0.0f, 1.0f, 0.0f);
    // The turn that brings the body's up back to the world's, as an axis times its angle.
    Vec3 axis = glm::cross(up, worldUp);
    const float sine = glm::length(axis);
    const float angle = std::atan2(sine, glm::dot(up, worldUp));
    axis = sine > 1e-5f ? axis / sine : Vec3(0.0f);
    // Only pitch and roll are levelled; the yaw the car took off with is its own.
    Vec3 spin = body.AngularVelocity();
    spin -= worldUp * glm::dot(spin, worldUp);
    const Vec3 accel = axis * angle * desc_.airLevelStiffness - spin * desc_.airLevelDamping;
    body.AddTorque(accel, engine::ForceMode::Acceleration);
}

void StuntCarController::WatchForFall(float step) {
    if (desc_.standUpSeconds <= 0.0f) return;
    const engine::Rigidbody& body = *Body();
    const bool lying = TiltDegrees() > 60.0f && glm::length(body.Velocity()) < 1.0f &&
                       glm::length(body.AngularVelocity()) < 1.0f;
    lyingSeconds_ = lying ? lyingSeconds_ + step : 0.0f;
    if (lyingSeconds_ >= desc_.standUpSeconds) StandUp();
}

void StuntCarController::LateUpdate() {
    if (engine::SceneObject* lights = brakeLights.Get(); lights && lights->ActiveSelf() != braking_)
        lights->SetActive(braking_);
    const engine::RaycastVehicle* vehicle = Vehicle();
    if (!vehicle) return;
    const int count = std::min(static_cast<int>(wheelVisuals.size()), vehicle->WheelCount());
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* visual = wheelVisuals[static_cast<std::size_t>(i)].Get();
        if (!visual) continue;
        const engine::WheelState state = vehicle->GetWheelState(i);
        visual->transform.SetPosition(state.position);
        visual->transform.SetRotation(state.rotation);
    }
}

}  // namespace packages::stunt_physics
