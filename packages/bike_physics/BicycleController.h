#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class RaycastVehicle;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace packages::bike_physics {

class BicycleCamera;

// Speed value per metre per second of body speed (the game's speed scale).
inline constexpr float kSpeedScale = 2.7f;

// Wheel layout and tuning of a three-wheeled cargo bicycle: one steered front wheel,
// two rear wheels under the passenger seat. Object-local metres, +Z forward, +Y up.
struct BicycleDesc {
    float mass = 140.0f;                          // kilograms: bicycle, rider and seat, above 0
    engine::Vec3 centerOfMass{0.0f, 0.3f, -0.15f};        // low, so it stays on its wheels
    engine::Vec3 frontWheel{0.0f, 0.5f, 0.95f};           // suspension top of each wheel
    engine::Vec3 rearLeftWheel{-0.5f, 0.5f, -0.55f};
    engine::Vec3 rearRightWheel{0.5f, 0.5f, -0.55f};
    float wheelRadius = 0.33f;                    // metres, above 0
    float suspensionRestLength = 0.25f;           // metres, above 0
    float suspensionStiffness = 45.0f;            // per kilogram of body, above 0
    float dampingCompression = 4.0f;              // 0 or more
    float dampingRelaxation = 6.0f;               // 0 or more
    float tyreGrip = 1.8f;                        // friction slip, above 0
    float rollInfluence = 0.05f;                  // 0 to 1; low keeps turns from rolling it

    float cruiseSpeed = 6.95f;                    // metres per second pedalled (25 km/h), above 0
    float boostSpeed = 13.9f;                     // metres per second while boosting, at least cruiseSpeed
    float boostSeconds = 3.0f;                    // boost that a full reserve holds, above 0
    float boostRechargeSeconds = 12.0f;           // empty to full reserve, above 0
    float reverseSpeed = 2.8f;                    // metres per second backwards, above 0
    float pedalForce = 380.0f;                    // newtons over the rear wheels, above 0
    float boostForce = 900.0f;                    // newtons over the rear wheels while boosting, above 0
    float reverseForce = 360.0f;                  // newtons over the rear wheels backwards, above 0
    float brakeForce = 900.0f;                    // newtons over all wheels, above 0
    float handbrakeForce = 1200.0f;               // newtons over the rear wheels, above 0
    float rollingResistance = 12.0f;              // newtons per wheel while coasting, 0 or more
    float airDrag = 0.6f;                         // newtons per (metre per second) squared, 0 or more

    float maxSteerDegrees = 30.0f;                // front wheel lock at walking pace, above 0
    float minSteerDegrees = 12.0f;                // lock at cruising speed (less beyond), above 0, at most maxSteerDegrees
    float steerRate = 4.0f;                       // steering travel per second, fraction of full lock, above 0
    // Into a sharp turn the rider eases off and brakes toward this speed (at full lock; less
    // the less it steers), so that a turn taken at cruise stays on the road and on its wheels.
    float cornerSpeed = 3.8f;                     // metres per second, above 0
    float cornerBrakeForce = 700.0f;              // newtons over all wheels at most, 0 or more
    float maxLeanDegrees = 14.0f;                 // how far the lean body tips into a turn, 0 or more

    float uprightStiffness = 900.0f;              // newton metres per radian of roll, 0 or more
    float uprightDamping = 160.0f;                // newton metre seconds per radian, 0 or more
    float tipDegrees = 35.0f;                     // past this roll the upright help lets go, above 0
    // A bicycle that has lain tipped and still this long is stood up again where it lies;
    // 0 leaves it lying.
    float standUpSeconds = 3.0f;                  // seconds of game time, 0 or more

    int gearCount = 5;                            // forward gears, 1 or more
    float topGearMetresPerCrankTurn = 5.55f;      // distance per pedal turn in the top gear, above 0
    float gearStep = 1.5f;                        // ratio between neighbouring gears, above 1
};

// The rider's bicycle on the engine's raycast vehicle. Anything may drive it through the
// input fields (the camera-and-input component does for the player); each physics step it
// pedals, brakes, reverses, steers less at speed, helps the body upright and drains fuel.
class BicycleController : public engine::Behaviour {
public:
    BicycleController() : BicycleController(BicycleDesc{}) {}
    // Bad fields write one log line each and keep their defaults.
    explicit BicycleController(BicycleDesc desc);
    ~BicycleController() override;

    // Adds a rigid body, a raycast vehicle with the three wheels, and the controller to `object`.
    static BicycleController& AddTo(engine::SceneObject& object, BicycleDesc desc = {});

    // Inputs, read every physics step; out-of-range values are clamped.
    float forwardInput = 0.0f;   // pedal, 0 to 1
    float backwardInput = 0.0f;  // brake, and reverse once stopped, 0 to 1
    float steerInput = 0.0f;     // -1 full left to 1 full right
    bool shift = false;          // boost while held and the reserve lasts
    bool handbrake = false;

    // Fuel: 1 is a full tank.
    float fuelLevel = 1.0f;
    float fuelCapacity = 62.0f;
    float fuelConsumptionRate = 0.1f;
    // level -= cadence / 10000 x rate x step, clamped to 0..capacity. Runs every physics step.
    void DrainFuel(float stepSeconds);

    // Optional visuals: the part that leans into turns (its local rotation becomes the lean,
    // so it rests unrotated under the body), and one object per wheel (front, rear left,
    // rear right) placed and turned with its wheel every frame (the wheel spins about the
    // visual's X axis, as it does about the body's).
    engine::Ref<engine::SceneObject> leanBody;
    std::vector<engine::Ref<engine::SceneObject>> wheelVisuals;

    // Body speed in metres per second times 2.7; never negative. Motion along the body's
    // own up axis (the suspension working) does not count.
    float Speed() const;
    // Signed speed along the body's forward axis, metres per second.
    float ForwardSpeed() const;
    // 0 while reversing, else the forward gear from 1 to gearCount.
    int CurrentGear() const { return currentGear_; }
    // Pedal revolutions per minute: about 60 to 90 while pedalling at cruise, 0 while coasting.
    float Cadence() const { return cadence_; }
    // Boost left, 0 to 1 of a full reserve.
    float BoostReserve() const { return boostReserve_; }
    bool Boosting() const { return boosting_; }
    // Front wheel angle last applied, degrees, positive to the right.
    float SteerDegrees() const { return steerDegrees_; }
    // Lean of the lean body, degrees, positive to the right.
    float LeanDegrees() const { return leanDegrees_; }
    // Roll of the body away from upright, degrees, positive when tipped to the right.
    float RollDegrees() const;
    // Wheels touching the ground after the last physics step.
    int GroundedWheels() const;
    // Tilt of the body's up axis away from the world's, degrees, 0 to 180.
    float TiltDegrees() const;
    // Stands the bicycle upright where it is, keeping its heading, at rest.
    void StandUp();
    // Puts the bicycle upright at `position` (its origin, metres) facing `yawDegrees` (0 along
    // +Z, 90 along +X), at rest, its steering straight and nothing held.
    void Place(engine::Vec3 position, float yawDegrees);
    const BicycleDesc& Desc() const { return desc_; }

    engine::Rigidbody* Body() const;
    engine::RaycastVehicle* Vehicle() const;

    // The camera-and-input component that fills the inputs before each physics step; empty for none.
    void SetDriver(BicycleCamera* driver);
    BicycleCamera* Driver() const;

    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void OnCreate() override;
    // Lets go of the pedals and brakes, so a switched-off bicycle only rolls.
    void OnDisable() override;

private:
    friend class BicycleCamera;
    void Build();
    void Pedal(float step, float forwardSpeed);
    void Steer(float step, float forwardSpeed);
    void HoldUpright();
    void UpdateGearAndCadence(float forwardSpeed, bool pedalling);
    void WatchForFall(float step);

    BicycleDesc desc_;
    engine::Ref<BicycleCamera> driver_;
    bool driverShift_ = false;  // the driver's own boost key, besides `shift`
    bool built_ = false;
    int currentGear_ = 1;
    float cadence_ = 0.0f;
    float boostReserve_ = 1.0f;
    bool boosting_ = false;
    float steerAmount_ = 0.0f;  // smoothed steering, -1 to 1
    float steerDegrees_ = 0.0f;
    float leanDegrees_ = 0.0f;
    float lyingSeconds_ = 0.0f;  // how long it has lain tipped and still
};

}  // namespace packages::bike_physics
