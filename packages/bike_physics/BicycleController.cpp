#include "packages/bike_physics/BicycleController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "packages/bike_physics/BicycleCamera.h"

namespace packages::bike_physics {

using engine::Log;
using engine::Vec3;

namespace {

constexpr int kFrontWheel = 0;
constexpr int kRearLeftWheel = 1;
constexpr int kRearRightWheel = 2;
constexpr float kGravity = 9.81f;
// Below this forward speed, metres per second, the bicycle counts as stopped for
// choosing between braking and reversing.
constexpr float kStoppedSpeed = 0.3f;
// Pedalling eases off over the last metre per second before the target speed, so
// the speed settles on it instead of overshooting.
constexpr float kTaperSpeed = 1.0f;
// Steering below this share of full lock is a bend, not a turn: the rider keeps the pace.
constexpr float kGentleSteer = 0.5f;
// Cadence band the automatic gears keep to while pedalling, revolutions per minute.
constexpr float kShiftUpCadence = 90.0f;
constexpr float kShiftDownCadence = 57.0f;
constexpr float kMaxCadence = 120.0f;

bool Finite(float v) { return std::isfinite(v); }
bool FiniteVec(Vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

class DescChecker {
public:
    explicit DescChecker(BicycleDesc& desc) : desc_(desc) {}

    void Positive(float BicycleDesc::*field, const char* name) {
        float& v = desc_.*field;
        if (Finite(v) && v > 0.0f) return;
        Reject(name, "is not above 0");
        v = defaults_.*field;
    }
    void NotNegative(float BicycleDesc::*field, const char* name) {
        float& v = desc_.*field;
        if (Finite(v) && v >= 0.0f) return;
        Reject(name, "is below 0");
        v = defaults_.*field;
    }
    void Point(Vec3 BicycleDesc::*field, const char* name) {
        Vec3& v = desc_.*field;
        if (FiniteVec(v)) return;
        Reject(name, "is not finite");
        v = defaults_.*field;
    }
    void Reject(const char* name, const char* problem) {
        Log::Error("bike_physics", std::string("BicycleDesc.") + name + " " + problem + "; the default is used");
    }
    const BicycleDesc& Defaults() const { return defaults_; }

private:
    BicycleDesc& desc_;
    BicycleDesc defaults_{};
};

BicycleDesc Checked(BicycleDesc d) {
    DescChecker c(d);
    c.Positive(&BicycleDesc::mass, "mass");
    c.Point(&BicycleDesc::centerOfMass, "centerOfMass");
    c.Point(&BicycleDesc::frontWheel, "frontWheel");
    c.Point(&BicycleDesc::rearLeftWheel, "rearLeftWheel");
    c.Point(&BicycleDesc::rearRightWheel, "rearRightWheel");
    c.Positive(&BicycleDesc::wheelRadius, "wheelRadius");
    c.Positive(&BicycleDesc::suspensionRestLength, "suspensionRestLength");
    c.Positive(&BicycleDesc::suspensionStiffness, "suspensionStiffness");
    c.NotNegative(&BicycleDesc::dampingCompression, "dampingCompression");
    c.NotNegative(&BicycleDesc::dampingRelaxation, "dampingRelaxation");
    c.Positive(&BicycleDesc::tyreGrip, "tyreGrip");
    c.NotNegative(&BicycleDesc::rollInfluence, "rollInfluence");
    if (d.rollInfluence > 1.0f) {
        c.Reject("rollInfluence", "is above 1");
        d.rollInfluence = c.Defaults().rollInfluence;
    }
    c.Positive(&BicycleDesc::cruiseSpeed, "cruiseSpeed");
    c.Positive(&BicycleDesc::boostSpeed, "boostSpeed");
    if (d.boostSpeed < d.cruiseSpeed) {
        c.Reject("boostSpeed", "is below cruiseSpeed");
        d.boostSpeed = d.cruiseSpeed;
    }
    c.Positive(&BicycleDesc::boostSeconds, "boostSeconds");
    c.Positive(&BicycleDesc::boostRechargeSeconds, "boostRechargeSeconds");
    c.Positive(&BicycleDesc::reverseSpeed, "reverseSpeed");
    c.Positive(&BicycleDesc::pedalForce, "pedalForce");
    c.Positive(&BicycleDesc::boostForce, "boostForce");
    c.Positive(&BicycleDesc::reverseForce, "reverseForce");
    c.Positive(&BicycleDesc::brakeForce, "brakeForce");
    c.Positive(&BicycleDesc::handbrakeForce, "handbrakeForce");
    c.NotNegative(&BicycleDesc::rollingResistance, "rollingResistance");
    c.NotNegative(&BicycleDesc::airDrag, "airDrag");
    c.Positive(&BicycleDesc::maxSteerDegrees, "maxSteerDegrees");
    c.Positive(&BicycleDesc::minSteerDegrees, "minSteerDegrees");
    if (d.minSteerDegrees > d.maxSteerDegrees) {
        c.Reject("minSteerDegrees", "is above maxSteerDegrees");
        d.minSteerDegrees = d.maxSteerDegrees;
    }
    c.Positive(&BicycleDesc::steerRate, "steerRate");
    c.Positive(&BicycleDesc::cornerSpeed, "cornerSpeed");
    c.NotNegative(&BicycleDesc::cornerBrakeForce, "cornerBrakeForce");
    c.NotNegative(&BicycleDesc::maxLeanDegrees, "maxLeanDegrees");
    c.NotNegative(&BicycleDesc::uprightStiffness, "uprightStiffness");
    c.NotNegative(&BicycleDesc::uprightDamping, "uprightDamping");
    c.Positive(&BicycleDesc::tipDegrees, "tipDegrees");
    c.NotNegative(&BicycleDesc::standUpSeconds, "standUpSeconds");
    if (d.gearCount < 1) {
        c.Reject("gearCount", "is below 1");
        d.gearCount = c.Defaults().gearCount;
    }
    c.Positive(&BicycleDesc::topGearMetresPerCrankTurn, "topGearMetresPerCrankTurn");
    if (!Finite(d.gearStep) || d.gearStep <= 1.0f) {
        c.Reject("gearStep", "is not above 1");
        d.gearStep = c.Defaults().gearStep;
    }
    return d;
}

float CleanAxis(float v, float lo, float hi) { return Finite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// 1 - e^(-dt / tau): the share of a gap an exponential follower closes in dt.
float Approach(float dt, float tau) { return 1.0f - std::exp(-dt / tau); }

}  // namespace

BicycleController::BicycleController(BicycleDesc desc) : desc_(Checked(desc)) {}

BicycleController::~BicycleController() = default;

BicycleController& BicycleController::AddTo(engine::SceneObject& object, BicycleDesc desc) {
    BicycleController& controller = object.AddComponent<BicycleController>(desc);
    controller.Build();
    return controller;
}

void BicycleController::OnCreate() { Build(); }

void BicycleController::OnDisable() {
    cadence_ = 0.0f;
    boosting_ = false;
    engine::RaycastVehicle* vehicle = Vehicle();
    if (!vehicle) return;
    // The vehicle keeps applying what it was last told; nobody is pedalling now.
    for (int i = 0; i < vehicle->WheelCount(); ++i) {
        vehicle->SetEngineForce(i, 0.0f);
        vehicle->SetBrake(i, desc_.rollingResistance);
    }
}

void BicycleController::Build() {
    if (built_) return;
    built_ = true;
    engine::SceneObject& object = Object();
    if (!object.GetComponent<engine::Rigidbody>()) {
        object.AddComponent<engine::Rigidbody>(engine::BodyDesc{
            .mass = desc_.mass,
            .drag = 0.0f,
            .angularDrag = 0.4f,
            // A raycast vehicle must stay awake to feel its inputs.
            .canSleep = false,
            .centerOfMass = desc_.centerOfMass,
        });
    }
    auto* vehicle = object.GetComponent<engine::RaycastVehicle>();
    if (!vehicle) vehicle = &object.AddComponent<engine::RaycastVehicle>();
    if (vehicle->WheelCount() > 0) return;  // the content set its own wheels

    // The static load per wheel decides how much force the suspension may ever take.
    const float maxForce = desc_.mass * kGravity * 4.0f;
    auto wheel = [&](Vec3 point, bool steered) {
        vehicle->AddWheel(engine::WheelDesc{
            .connectionPoint = point,
            .suspensionRestLength = desc_.suspensionRestLength,
            .radius = desc_.wheelRadius,
            .steered = steered,
            .suspensionStiffness = desc_.suspensionStiffness,
            .dampingCompression = desc_.dampingCompression,
            .dampingRelaxation = desc_.dampingRelaxation,
            .frictionSlip = desc_.tyreGrip,
            .rollInfluence = desc_.rollInfluence,
            .maxSuspensionTravel = desc_.suspensionRestLength * 0.8f,
            .maxSuspensionForce = maxForce,
        });
    };
    wheel(desc_.frontWheel, true);
    wheel(desc_.rearLeftWheel, false);
    wheel(desc_.rearRightWheel, false);
}

engine::Rigidbody* BicycleController::Body() const { return GetComponent<engine::Rigidbody>(); }

engine::RaycastVehicle* BicycleController::Vehicle() const { return GetComponent<engine::RaycastVehicle>(); }

void BicycleController::SetDriver(BicycleCamera* driver) { driver_ = driver; }

BicycleCamera* BicycleController::Driver() const { return driver_.Get(); }

float BicycleController::Speed() const {
    const engine::Rigidbody* body = Body();
    if (!body) return 0.0f;
    // The suspension's push lands after each step's integration, so a bicycle at rest reads
    // g x step upward; along the body's up axis that is the springs, not riding.
    const Vec3 up = ObjectTransform().Up();
    const Vec3 v = body->Velocity();
    return glm::length(v - up * glm::dot(v, up)) * kSpeedScale;
}

float BicycleController::TiltDegrees() const {
    const float cosine = std::clamp(ObjectTransform().Up().y, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

void BicycleController::StandUp() {
    engine::Rigidbody* body = Body();
    if (!body) return;
    const engine::Transform& t = ObjectTransform();
    Vec3 heading = t.Forward();
    heading.y = 0.0f;
    // Lying on its nose or tail, the forward axis says nothing of the heading; its up axis does.
    if (glm::length(heading) < 1e-3f) heading = Vec3(t.Up().x, 0.0f, t.Up().z) * (t.Forward().y > 0.0f ? 1.0f : -1.0f);
    const float yaw = glm::length(heading) < 1e-3f ? 0.0f : glm::degrees(std::atan2(heading.x, heading.z));
    body->SetPosition(t.Position() + Vec3(0.0f, desc_.wheelRadius, 0.0f));
    body->SetRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    lyingSeconds_ = 0.0f;
}

void BicycleController::Place(Vec3 position, float yawDegrees) {
    engine::Rigidbody* body = Body();
    if (!body) return;
    body->SetPosition(position);
    body->SetRotation(engine::EulerDegrees(0.0f, yawDegrees, 0.0f));
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    forwardInput = backwardInput = steerInput = 0.0f;
    shift = handbrake = false;
    steerAmount_ = steerDegrees_ = leanDegrees_ = 0.0f;
    cadence_ = 0.0f;
    boosting_ = false;
    lyingSeconds_ = 0.0f;
}

void BicycleController::WatchForFall(float step) {
    if (desc_.standUpSeconds <= 0.0f) return;
    const engine::Rigidbody& body = *Body();
    // On its side the wheel rays still find the ground now and then, so it never lies
    // perfectly still; slow is still enough.
    const bool lying = TiltDegrees() > desc_.tipDegrees && glm::length(body.Velocity()) < 1.5f &&
                       glm::length(body.AngularVelocity()) < 1.5f;
    lyingSeconds_ = lying ? lyingSeconds_ + step : 0.0f;
    if (lyingSeconds_ >= desc_.standUpSeconds) StandUp();
}

float BicycleController::ForwardSpeed() const {
    const engine::Rigidbody* body = Body();
    return body ? glm::dot(body->Velocity(), ObjectTransform().Forward()) : 0.0f;
}

float BicycleController::RollDegrees() const {
    const engine::Transform& t = ObjectTransform();
    const Vec3 forward = t.Forward();
    const Vec3 worldUp(0.0f, 1.0f, 0.0f);
    const Vec3 upright = worldUp - forward * glm::dot(worldUp, forward);
    if (glm::length(upright) < 1e-4f) return 0.0f;  // standing on its nose or tail: no roll to speak of
    // Tipping right turns the body's up toward its right, a negative turn about forward.
    return -engine::SignedAngle(upright, t.Up(), forward);
}

int BicycleController::GroundedWheels() const {
    const engine::RaycastVehicle* vehicle = Vehicle();
    if (!vehicle) return 0;
    int count = 0;
    for (int i = 0; i < vehicle->WheelCount(); ++i)
        if (vehicle->GetWheelState(i).grounded) ++count;
    return count;
}

void BicycleController::DrainFuel(float stepSeconds) {
    fuelLevel -= (cadence_ / 10000.0f) * fuelConsumptionRate * stepSeconds;
    fuelLevel = std::clamp(fuelLevel, 0.0f, std::max(fuelCapacity, 0.0f));
}

void BicycleController::FixedUpdate() {
    if (BicycleCamera* driver = driver_.Get(); driver && driver->IsActiveAndEnabled()) driver->Drive(*this);
    forwardInput = CleanAxis(forwardInput, 0.0f, 1.0f);
    backwardInput = CleanAxis(backwardInput, 0.0f, 1.0f);
    steerInput = CleanAxis(steerInput, -1.0f, 1.0f);

    const float step = engine::Time::DeltaTime();
    engine::RaycastVehicle* vehicle = Vehicle();
    engine::Rigidbody* body = Body();
    const bool drivable = vehicle && body && vehicle->WheelCount() >= 3 && vehicle->InSimulation();
    if (!drivable) {
        // Held (kinematic) or not simulated: nobody pedals, so nothing drains.
        cadence_ = 0.0f;
        boosting_ = false;
        return;
    }
    const float forwardSpeed = ForwardSpeed();
    Steer(step, forwardSpeed);
    Pedal(step, forwardSpeed);
    HoldUpright();
    DrainFuel(step);
    WatchForFall(step);
}

void BicycleController::Steer(float step, float forwardSpeed) {
    steerAmount_ = engine::MoveTowards(steerAmount_, steerInput, desc_.steerRate * step);
    const float speed = std::abs(forwardSpeed);
    // Full lock at walking pace, narrowing to the minimum at cruise; beyond cruise the lock
    // shrinks with the square of speed so the sideways pull stays what it was at cruise.
    float lock = desc_.maxSteerDegrees;
    if (speed >= desc_.cruiseSpeed) {
        const float ratio = desc_.cruiseSpeed / speed;
        lock = desc_.minSteerDegrees * ratio * ratio;
    } else if (speed > 1.0f) {
        const float t = (speed - 1.0f) / std::max(desc_.cruiseSpeed - 1.0f, 1e-3f);
        lock = engine::Lerp(desc_.maxSteerDegrees, desc_.minSteerDegrees, t);
    }
    steerDegrees_ = steerAmount_ * lock;
    Vehicle()->SetSteering(kFrontWheel, glm::radians(steerDegrees_));

    const float leanTarget = steerAmount_ * desc_.maxLeanDegrees * engine::Clamp01(speed / desc_.cruiseSpeed);
    leanDegrees_ += (leanTarget - leanDegrees_) * Approach(step, 0.15f);
}

void BicycleController::Pedal(float step, float forwardSpeed) {
    engine::RaycastVehicle& vehicle = *Vehicle();
    engine::Rigidbody& body = *Body();

    const bool boostHeld = (shift || driverShift_) && forwardInput > 0.0f;
    boosting_ = boostHeld && boostReserve_ > 0.0f;
    if (boosting_) boostReserve_ = std::max(0.0f, boostReserve_ - step / desc_.boostSeconds);
    else if (!boostHeld) boostReserve_ = std::min(1.0f, boostReserve_ + step / desc_.boostRechargeSeconds);

    float drive = 0.0f;        // newtons over both rear wheels, negative backwards
    float brake = 0.0f;        // newtons over all wheels
    float rearBrake = 0.0f;    // newtons over the rear wheels only
    bool reversing = false;

    // How hard it is turning: nothing below half lock, all of it at full lock.
    const float sharpness = engine::Clamp01((std::abs(steerAmount_) - kGentleSteer) / (1.0f - kGentleSteer));
    const float cornerTarget = engine::Lerp(desc_.boostSpeed, desc_.cornerSpeed, sharpness);
    if (forwardInput > 0.0f) {
        if (forwardSpeed < -kStoppedSpeed) {
            brake = desc_.brakeForce * forwardInput;  // rolling back: stop first
        } else {
            const float target = std::min((boosting_ ? desc_.boostSpeed : desc_.cruiseSpeed) * forwardInput, cornerTarget);
            const float force = boosting_ ? desc_.boostForce : desc_.pedalForce;
            drive = force * forwardInput * engine::Clamp01((target - forwardSpeed) / kTaperSpeed);
        }
    }
    if (backwardInput > 0.0f) {
        if (forwardSpeed > kStoppedSpeed) {
            drive = std::min(drive, 0.0f);
            brake = std::max(brake, desc_.brakeForce * backwardInput);
        } else if (forwardInput <= 0.0f) {
            reversing = true;
            const float target = desc_.reverseSpeed * backwardInput;
            drive = -desc_.reverseForce * backwardInput * engine::Clamp01((target + forwardSpeed) / kTaperSpeed);
        }
    }
    // Too fast for the turn: the rider brakes into it, pedalling or not.
    if (sharpness > 0.0f && forwardSpeed > cornerTarget && !reversing) {
        const float over = engine::Clamp01((forwardSpeed - cornerTarget) / kTaperSpeed);
        brake = std::max(brake, desc_.cornerBrakeForce * over);
    }
    if (handbrake) {
        drive = 0.0f;
        rearBrake = desc_.handbrakeForce;
    }

    // A wheel with drive on it takes no brake in the simulation, so a coasting wheel gets
    // the rolling resistance as a light brake and a driven one none.
    const float rollingBrake = desc_.rollingResistance;
    const float perWheelBrake = brake / 3.0f;
    vehicle.SetEngineForce(kFrontWheel, 0.0f);
    vehicle.SetBrake(kFrontWheel, std::max(perWheelBrake, rollingBrake));
    for (int wheel : {kRearLeftWheel, kRearRightWheel}) {
        vehicle.SetEngineForce(wheel, drive * 0.5f);
        const float b = std::max(perWheelBrake, rearBrake * 0.5f);
        vehicle.SetBrake(wheel, drive != 0.0f ? b : std::max(b, rollingBrake));
    }

    // Air drag grows with the square of speed and points against the motion.
    const Vec3 velocity = body.Velocity();
    const float speed = glm::length(velocity);
    if (speed > 1e-3f && desc_.airDrag > 0.0f) body.AddForce(-velocity * speed * desc_.airDrag);

    const bool pedalling = drive != 0.0f;
    if (reversing) currentGear_ = 0;
    else if (currentGear_ == 0 && (forwardInput > 0.0f || forwardSpeed > kStoppedSpeed)) currentGear_ = 1;
    UpdateGearAndCadence(forwardSpeed, pedalling);
}

void BicycleController::UpdateGearAndCadence(float forwardSpeed, bool pedalling) {
    const float speed = std::abs(forwardSpeed);
    auto development = [&](int gear) {
        // Metres per crank turn in `gear`; gear 0 (reverse) pedals in the lowest gear.
        const int g = std::max(gear, 1);
        return desc_.topGearMetresPerCrankTurn / std::pow(desc_.gearStep, static_cast<float>(desc_.gearCount - g));
    };
    if (currentGear_ > 0) {
        currentGear_ = std::min(currentGear_, desc_.gearCount);
        // Automatic gears: at most one change per step keeps the cadence from jumping around.
        const float rpm = speed / development(currentGear_) * 60.0f;
        if (rpm > kShiftUpCadence && currentGear_ < desc_.gearCount) ++currentGear_;
        else if (rpm < kShiftDownCadence && currentGear_ > 1) --currentGear_;
    }
    cadence_ = pedalling ? std::min(speed / development(currentGear_) * 60.0f, kMaxCadence) : 0.0f;
}

void BicycleController::HoldUpright() {
    if (desc_.uprightStiffness <= 0.0f && desc_.uprightDamping <= 0.0f) return;
    const float roll = RollDegrees();
    // Past the tipping angle, or with every wheel off the ground, it is a crash: let it fall.
    if (std::abs(roll) > desc_.tipDegrees || GroundedWheels() == 0) return;
    engine::Rigidbody& body = *Body();
    const Vec3 forward = ObjectTransform().Forward();
    const float rollRate = glm::dot(body.AngularVelocity(), forward);
    // A turn about +forward tips the top to the left, which undoes a roll to the right.
    const float torque = desc_.uprightStiffness * glm::radians(roll) - desc_.uprightDamping * rollRate;
    body.AddTorque(forward * torque);
}

void BicycleController::LateUpdate() {
    if (engine::SceneObject* lean = leanBody.Get()) {
        lean->transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, -leanDegrees_));
    }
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

}  // namespace packages::bike_physics
