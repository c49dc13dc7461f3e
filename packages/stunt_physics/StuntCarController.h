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

namespace packages::stunt_physics {

// Wheel layout and tuning of a four-wheeled stunt car. Object-local metres, +Z forward, +Y up.
struct StuntCarDesc {
    float mass = 1100.0f;                                  // kilograms, above 0
    engine::Vec3 centerOfMass{0.0f, 0.15f, 0.05f};         // low, so turns and landings do not tip it
    float halfTrack = 0.82f;                               // wheel centre from the middle, sideways, above 0
    float frontAxle = 1.3f;                                // front wheels ahead of the origin, above 0
    float rearAxle = 1.25f;                                // rear wheels behind the origin, above 0
    float wheelTop = 0.55f;                                // suspension top above the origin
    float wheelRadius = 0.38f;                             // metres, above 0
    float suspensionRestLength = 0.35f;                    // metres, above 0
    float suspensionStiffness = 38.0f;                     // per kilogram of body, above 0
    float dampingCompression = 3.2f;                       // 0 or more
    float dampingRelaxation = 4.4f;                        // 0 or more
    float tyreGrip = 2.6f;                                 // friction slip, above 0
    float rollInfluence = 0.04f;                           // 0 to 1; low keeps hard turns from rolling it
    // The most one spring pushes, in multiples of its share of the car's weight, above 0. Kept
    // low: where a wheel's ray meets the rounded edge where two box colliders join, the springs
    // see a steep slope and would kick the car into the air at speed.
    float springLoadLimit = 5.0f;

    float topSpeed = 36.0f;          // metres per second under full throttle, above 0
    float reverseSpeed = 8.0f;       // metres per second backwards, above 0
    float driveForce = 9500.0f;      // newtons at the wheels under full throttle, above 0
    float frontDriveShare = 0.4f;    // of the drive on the front wheels, 0 to 1
    float brakeForce = 16000.0f;     // newtons over all wheels, above 0
    float handbrakeForce = 9000.0f;  // newtons over the rear wheels, above 0
    float rollingResistance = 60.0f; // newtons per wheel while coasting, 0 or more
    float airDrag = 0.9f;            // newtons per (metre per second) squared, 0 or more
    float downforce = 2.2f;          // newtons per (metre per second) squared while on the ground, 0 or more

    float maxSteerDegrees = 34.0f;   // front wheel lock at walking pace, above 0
    float minSteerDegrees = 7.0f;    // lock at top speed, above 0, at most maxSteerDegrees
    float steerRate = 5.0f;          // steering travel per second, fraction of full lock, above 0

    // In the air (tilted less than 75 degrees) the car levels itself toward upright so it lands
    // on its wheels.
    float airLevelStiffness = 5.0f;  // per second squared, per radian of tilt, 0 or more
    float airLevelDamping = 3.0f;    // per second, 0 or more
    // Lying on its side or roof and still this long, it is stood up where it lies; 0 never.
    float standUpSeconds = 2.5f;     // seconds of game time, 0 or more
};

// Wheel indices of every stunt car.
enum StuntWheel { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };

// A stunt car on the engine's raycast vehicle. Anything may drive it through the input fields
// (StuntCarInput does for the player); each physics step it drives all four wheels up to its
// top speed, brakes or reverses, steers less at speed, presses itself onto the road and, in
// the air, levels itself to land on its wheels.
class StuntCarController : public engine::Behaviour {
public:
    StuntCarController() : StuntCarController(StuntCarDesc{}) {}
    // Bad fields write one log line each and keep their defaults.
    explicit StuntCarController(StuntCarDesc desc);
    ~StuntCarController() override;

    // Adds a rigid body, a raycast vehicle with the four wheels, and the controller to `object`.
    static StuntCarController& AddTo(engine::SceneObject& object, StuntCarDesc desc = {});

    // Inputs, read every physics step; out-of-range values are clamped, non-finite ones read 0.
    float throttleInput = 0.0f;  // 0 to 1
    float brakeInput = 0.0f;     // brake, and reverse once stopped, 0 to 1
    float steerInput = 0.0f;     // -1 full left to 1 full right
    bool handbrake = false;

    // Optional visuals: one object per wheel (front left, front right, rear left, rear right)
    // placed and turned with its wheel every frame, and the brake lights, shown while braking.
    std::vector<engine::Ref<engine::SceneObject>> wheelVisuals;
    engine::Ref<engine::SceneObject> brakeLights;

    // Signed speed along the body's forward axis, metres per second.
    float ForwardSpeed() const;
    // Body speed, kilometres per hour, never negative; motion along the body's own up axis
    // (the suspension working) does not count.
    float SpeedKmh() const;
    // Front wheel angle last applied, degrees, positive to the right.
    float SteerDegrees() const { return steerDegrees_; }
    // True while the brake (not the reverse) or the handbrake holds it.
    bool Braking() const { return braking_; }
    // Wheels touching the ground after the last physics step.
    int GroundedWheels() const;
    // Seconds of game time since the last wheel left the ground; 0 while any wheel touches it.
    float AirborneSeconds() const { return airborneSeconds_; }
    // Tilt of the body's up axis away from the world's, degrees, 0 to 180.
    float TiltDegrees() const;
    // Roll of the body away from upright, degrees, positive when tipped to the right.
    float RollDegrees() const;
    // Stands the car upright where it is, keeping its heading, at rest.
    void StandUp();
    const StuntCarDesc& Desc() const { return desc_; }

    engine::Rigidbody* Body() const;
    engine::RaycastVehicle* Vehicle() const;

    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void OnCreate() override;
    // Lets go of the throttle and brakes, so a switched-off car only rolls.
    void OnDisable() override;

private:
    void Build();
    void Steer(float step, float forwardSpeed);
    void Drive(float forwardSpeed);
    void PressOntoRoad(bool grounded);
    void LevelInAir();
    void WatchForFall(float step);

    StuntCarDesc desc_;
    bool built_ = false;
    bool braking_ = false;
    float steerAmount_ = 0.0f;  // smoothed steering, -1 to 1
    float steerDegrees_ = 0.0f;
    float airborneSeconds_ = 0.0f;
    float lyingSeconds_ = 0.0f;
};

}  // namespace packages::stunt_physics
