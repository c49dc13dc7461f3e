#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct VehicleRecord;
}

// One wheel: a ray from the connection point along the suspension direction finds the
// ground; a spring holds the body up and the tyre pushes it along and sideways.
struct WheelDesc {
    Vec3 connectionPoint{0.0f};          // where the suspension meets the body, object-local metres
    Vec3 direction{0.0f, -1.0f, 0.0f};   // suspension travel, object-local, not zero
    Vec3 axle{-1.0f, 0.0f, 0.0f};        // the axis the wheel spins about, object-local, across direction
    float suspensionRestLength = 0.3f;   // metres, 0 or more
    float radius = 0.4f;                 // metres, above 0
    bool steered = false;                // a front wheel that SetSteering is meant for
    float suspensionStiffness = 20.0f;   // per unit of body mass, above 0
    float dampingCompression = 4.4f;     // 0 or more
    float dampingRelaxation = 2.3f;      // 0 or more
    float frictionSlip = 10.5f;          // tyre grip, above 0
    float rollInfluence = 0.1f;          // 0 keeps the body level in turns, 1 is fully physical
    float maxSuspensionTravel = 0.5f;    // metres, above 0
    float maxSuspensionForce = 6000.0f;  // newtons, above 0
};

// A wheel as the last physics step left it.
struct WheelState {
    bool grounded = false;
    Vec3 contactPoint{0.0f};  // world metres; meaningful while grounded
    Vec3 contactNormal{0.0f};
    Ref<Collider> ground;                   // what it stands on
    float suspensionLength = 0.0f;          // metres
    Vec3 position{0.0f};                    // the wheel's centre, world metres
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // body rotation turned by steering and spin
    float spin = 0.0f;                      // radians rolled so far
};

// A wheeled vehicle on the Rigidbody of the same object (Bullet's raycast vehicle): wheels
// with suspension, engine force, brakes and steering, all read every physics step. Forward
// is the object's +Z. A kinematic body does not drive.
class RaycastVehicle : public Behaviour {
public:
    RaycastVehicle() = default;
    ~RaycastVehicle() override;

    // The new wheel's index, or -1 (and one log line) when the description is unusable.
    int AddWheel(const WheelDesc& desc);
    int WheelCount() const { return static_cast<int>(wheels_.size()); }
    const WheelDesc& Wheel(int wheel) const;

    // Drive force of a wheel along the body's forward direction, newtons (negative reverses).
    void SetEngineForce(int wheel, float newtons);
    float EngineForce(int wheel) const;
    // Braking force of a wheel, newtons, 0 or more.
    void SetBrake(int wheel, float newtons);
    float Brake(int wheel) const;
    // Steering angle of a wheel, radians; positive turns toward +X (right).
    void SetSteering(int wheel, float radians);
    float Steering(int wheel) const;

    WheelState GetWheelState(int wheel) const;
    // Signed speed along the body's forward direction, metres per second.
    float SpeedMetresPerSecond() const;
    float SpeedKmh() const { return SpeedMetresPerSecond() * 3.6f; }
    // The body's forward direction in world space.
    Vec3 Forward() const;
    // True while the vehicle is being simulated (it has a dynamic body in the simulation).
    bool InSimulation() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    struct WheelControl {
        WheelDesc desc;
        float engineForce = 0.0f;
        float brake = 0.0f;
        float steering = 0.0f;
    };
    const WheelControl& Control(int wheel) const;
    WheelControl& Control(int wheel);

    std::vector<WheelControl> wheels_;
    PhysicsWorld* world_ = nullptr;
    physics_detail::VehicleRecord* record_ = nullptr;
};

}  // namespace engine
