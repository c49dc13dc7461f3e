#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
}

// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,           // newtons (newton metres), spread over the next physics step
    Acceleration,    // metres (radians) per second squared over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres (radians) per second, at once, whatever the mass
};

// Axes a body may not move along or turn about, in world space.
struct BodyConstraints {
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
};

struct BodyDesc {
    float mass = 1.0f;          // kilograms, above 0
    float drag = 0.0f;          // per second, 0 or more: speed decays as e^(-drag x seconds)
    float angularDrag = 0.05f;  // per second, 0 or more, as drag for turning
    bool useGravity = true;
    bool isKinematic = false;
    bool canSleep = true;  // false keeps it simulated while at rest
    BodyConstraints constraints{};
    // Metres from the object's origin, in its rotated frame; none puts it at the origin.
    std::optional<Vec3> centerOfMass{};
};

// Makes its object (and the colliders on it and on children without a body of their own) a
// simulated body. A dynamic body moves under gravity, forces and contacts and writes its
// pose to the transform after every physics step; a kinematic one follows its transform
// and pushes dynamic bodies without being pushed. Setting the transform teleports either.
// Disabling it or deactivating the object takes it out of the simulation; it comes back
// at rest.
class Rigidbody : public Behaviour {
public:
    Rigidbody() : Rigidbody(BodyDesc{}) {}
    // Bad fields write one log line each and keep the defaults.
    explicit Rigidbody(BodyDesc desc);
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    // Kilograms above 0; else one log line and no change.
    void SetMass(float kilograms);
    float Drag() const { return drag_; }
    // Per second, 0 or more; else one log line and no change.
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return kinematic_; }
    // Switching stops the body: both velocities become zero.
    void SetKinematic(bool kinematic);
    bool CanSleep() const { return canSleep_; }
    void SetCanSleep(bool canSleep);
    const BodyConstraints& Constraints() const { return constraints_; }
    void SetConstraints(BodyConstraints constraints);
    // Metres from the object's origin, in its rotated frame.
    Vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);
    // World position of the centre of mass, metres.
    Vec3 WorldCenterOfMass() const;

    // Metres per second at the centre of mass; zero while out of the simulation.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 metresPerSecond);
    // Radians per second about world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    // Velocity of the body at a world point, metres per second.
    Vec3 PointVelocity(Vec3 worldPoint) const;

    // Pushes the centre of mass; a Force or Acceleration counts for the next physics step only.
    // Nothing happens to a kinematic body or one out of the simulation.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // As AddForce, with the force given in the object's local axes.
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    // A force at a world point, which also turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Turns the body about world axes; Acceleration and VelocityChange ignore its inertia.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    // The object's pose as the simulation holds it (metres, world).
    Vec3 Position() const;
    Quat Rotation() const;
    // Teleports the body and its object now; velocities stay.
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    // Moves it there during the next physics step: a kinematic body sweeps (and pushes what
    // is in the way), a dynamic one is placed there.
    void MovePosition(Vec3 world);
    void MoveRotation(Quat world);

    // Stops simulating it until something touches or moves it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // True while it takes part in the simulation (enabled and its object active).
    bool InSimulation() const { return record_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    // The simulated body, built now if it was waiting; nullptr when out of the simulation.
    btRigidBody* LiveBody() const;
    void ApplyForce(Vec3 force, Vec3 worldPoint, bool atPoint, ForceMode mode);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool canSleep_ = true;
    BodyConstraints constraints_{};
    Vec3 centerOfMass_{0.0f};
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
