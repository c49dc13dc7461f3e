/*
 * Keeps a body's settings in the component and forwards them to a Bullet body that the physics
 * world owns while the component is enabled. Setters check their input, store it, and then report
 * either a settings change or a structure change to the world. Calls that need the simulated state
 * go through LiveBody, which first lets the world finish pending work. When that gives no body,
 * pose queries fall back to the object's transform, velocities read as zero, and forces do
 * nothing.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

bool NotNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

// The constructor passes null because the component has no object yet whose path could be named.
void Complain(const Rigidbody* body, const std::string& text) {
    Log::Error("physics", "Rigidbody" + (body ? " on \"" + body->Object().Path() + "\"" : std::string()) + ": " + text);
}

}  // namespace

// Fields without a range are copied straight in; the others are assigned only when valid, so a
// rejected value leaves the member's initializer from the class in place.
Rigidbody::Rigidbody(BodyDesc desc)
    : useGravity_(desc.useGravity),
      kinematic_(desc.isKinematic),
      canSleep_(desc.canSleep),
      constraints_(desc.constraints) {
    // No object yet, so the lines name the field only.
    if (std::isfinite(desc.mass) && desc.mass > 0.0f)
        mass_ = desc.mass;
    else
        Complain(nullptr, "mass " + std::to_string(desc.mass) + " is not above 0; using 1");
    if (NotNegative(desc.drag))
        drag_ = desc.drag;
    else
        Complain(nullptr, "drag " + std::to_string(desc.drag) + " is below 0; using 0");
    if (NotNegative(desc.angularDrag))
        angularDrag_ = desc.angularDrag;
    else
        Complain(nullptr, "angular drag " + std::to_string(desc.angularDrag) + " is below 0; using 0.05");
    if (desc.centerOfMass) {
        if (IsFinite(*desc.centerOfMass))
            centerOfMass_ = *desc.centerOfMass;
        else
            Complain(nullptr, "centre of mass is not finite; using the origin");
    }
}

// Covers a component destroyed while still registered, so that the world is not left with a record
// of a dead component.
Rigidbody::~Rigidbody() {
    if (record_ && world_) world_->impl_->RemoveBody(*this);
}

// A second call while registered does nothing. The world is stored because later calls, including
// removal, must reach the one that holds the record.
void Rigidbody::OnEnable() {
    if (record_) return;
    world_ = &PhysicsWorld::Current();
    world_->impl_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (record_ && world_) world_->impl_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Although const, this can make the world do work: a body not yet in the world, or any pending
// change, triggers a Flush. The result is therefore checked afresh afterwards, and callers must
// handle null. When it returns a body, record_ is valid too.
btRigidBody* Rigidbody::LiveBody() const {
    if (!record_) return nullptr;
    if (!record_->inWorld || world_->impl_->Dirty()) world_->impl_->Flush();
    return record_ && record_->inWorld ? record_->body.get() : nullptr;
}

// ---- Settings ----

void Rigidbody::SetMass(float kilograms) {
    if (!(std::isfinite(kilograms) && kilograms > 0.0f)) {
        Complain(this, "mass " + std::to_string(kilograms) + " is not above 0; it stays as it was");
        return;
    }
    mass_ = kilograms;
    // Mass, the kinematic flag and the centre of mass are reported as structure changes; drag,
    // gravity, sleeping and constraints go the lighter way through BodySettingsChanged.
    if (record_) world_->impl_->BodyStructureChanged(*record_);
}

void Rigidbody::SetDrag(float drag) {
    if (!NotNegative(drag)) {
        Complain(this, "drag " + std::to_string(drag) + " is below 0; it stays as it was");
        return;
    }
    drag_ = drag;
    if (record_) world_->impl_->BodySettingsChanged(*record_);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!NotNegative(drag)) {
        Complain(this, "angular drag " + std::to_string(drag) + " is below 0; it stays as it was");
        return;
    }
    angularDrag_ = drag;
    if (record_) world_->impl_->BodySettingsChanged(*record_);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (record_) {
        world_->impl_->BodySettingsChanged(*record_);
        // A sleeping body is not simulated, so without waking it a body at rest in the air would
        // stay there after gravity is switched on.
        if (btRigidBody* b = LiveBody()) b->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not count as a switch, since a switch stops the body.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (record_) world_->impl_->BodyStructureChanged(*record_);
}

void Rigidbody::SetCanSleep(bool canSleep) {
    canSleep_ = canSleep;
    if (record_) world_->impl_->BodySettingsChanged(*record_);
}

void Rigidbody::SetConstraints(BodyConstraints constraints) {
    constraints_ = constraints;
    if (record_) world_->impl_->BodySettingsChanged(*record_);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    if (!IsFinite(local)) {
        Complain(this, "centre of mass is not finite; it stays as it was");
        return;
    }
    centerOfMass_ = local;
    if (record_) world_->impl_->BodyStructureChanged(*record_);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* b = LiveBody()) return ToVec3(b->getCenterOfMassPosition());
    // Position plus rotated offset, without the object's scale: an unrotated object at (0, 2, 0)
    // with a centre at (0, -0.5, 0) gives (0, 1.5, 0).
    return ObjectTransform().Position() + ObjectTransform().Rotation() * centerOfMass_;
}

// ---- Velocities ----

Vec3 Rigidbody::Velocity() const {
    if (btRigidBody* b = LiveBody()) return ToVec3(b->getLinearVelocity());
    return Vec3(0.0f);
}

// Out of the simulation the value is dropped, not kept for later.
void Rigidbody::SetVelocity(Vec3 metresPerSecond) {
    if (!IsFinite(metresPerSecond)) {
        Complain(this, "velocity is not finite; it stays as it was");
        return;
    }
    if (btRigidBody* b = LiveBody()) {
        if (record_->kinematic) return;  // a kinematic body's speed comes from its moves
        b->setLinearVelocity(ToBt(metresPerSecond));
        // Setting a velocity does not wake a sleeping Bullet body, so it has to be done here.
        b->activate(true);
    }
}

Vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = LiveBody()) return ToVec3(b->getAngularVelocity());
    return Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (!IsFinite(radiansPerSecond)) {
        Complain(this, "angular velocity is not finite; it stays as it was");
        return;
    }
    if (btRigidBody* b = LiveBody()) {
        if (record_->kinematic) return;
        b->setAngularVelocity(ToBt(radiansPerSecond));
        b->activate(true);
    }
}

// Adds the turning part to the linear velocity. A body moving at (1, 0, 0) and turning at (0, 2,
// 0) gives (7, 0, 0) at a point 3 m along +Z from its centre of mass.
Vec3 Rigidbody::PointVelocity(Vec3 worldPoint) const {
    if (btRigidBody* b = LiveBody())
        return ToVec3(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    return Vec3(0.0f);
}

// ---- Forces ----

void Rigidbody::ApplyForce(Vec3 force, Vec3 worldPoint, bool atPoint, ForceMode mode) {
    // Callers without a point pass zero, which satisfies this check and is then ignored because
    // atPoint is false.
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        Complain(this, "force or its point is not finite; nothing is applied");
        return;
    }
    btRigidBody* b = LiveBody();
    if (!b || record_->kinematic) return;
    const btVector3 f = ToBt(force);
    // Bullet expects the lever arm from the centre of mass in world axes, not a world position.
    const btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            if (atPoint)
                b->applyForce(f, arm);
            else
                b->applyCentralForce(f);
            break;
        // Multiplying by the mass cancels Bullet's division by it: an acceleration of 5 on 2 kg
        // becomes a force of 10 and speeds the body up by 5 again.
        case ForceMode::Acceleration:
            if (atPoint)
                b->applyForce(f * mass_, arm);
            else
                b->applyCentralForce(f * mass_);
            break;
        // Impulses change the velocity within the call, while the two modes above add to a sum
        // that Bullet uses during the step.
        case ForceMode::Impulse:
            if (atPoint)
                b->applyImpulse(f, arm);
            else
                b->applyCentralImpulse(f);
            break;
        // At a point this goes through an impulse, so the turning still depends on inertia. At the
        // centre the velocity is added directly, and the linear factor must be applied by hand
        // because setLinearVelocity does not do it as the force and impulse calls do.
        case ForceMode::VelocityChange:
            if (atPoint)
                b->applyImpulse(f * mass_, arm);
            else
                b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    // Needed for sleeping bodies, which would otherwise not respond to what was just applied.
    b->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) { ApplyForce(force, Vec3(0.0f), false, mode); }

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
    // The direction is turned by the simulated rotation, which may differ from one taken earlier
    // from the transform.
    ApplyForce(Rotation() * localForce, Vec3(0.0f), false, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    ApplyForce(force, worldPoint, true, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        Complain(this, "torque is not finite; nothing is applied");
        return;
    }
    btRigidBody* b = LiveBody();
    // The kinematic flag is read from the record, which is known to exist once LiveBody has
    // returned a body.
    if (!b || record_->kinematic) return;
    const btVector3 t = ToBt(torque);
    // The body's inertia about world axes, for the modes that ignore it.
    auto inertiaTimes = [b](const btVector3& angular) {
        const btMatrix3x3& basis = b->getWorldTransform().getBasis();
        const btVector3 inv = b->getInvInertiaDiagLocal();
        // Vector times matrix multiplies by the transpose, which for a rotation is the inverse.
        const btVector3 local = angular * basis;  // into body axes
        // Bullet stores the inverse inertia, so dividing by it multiplies by the inertia: 3 with
        // an inverse of 0.5 gives 6. An inverse of 0 means the body cannot turn about that axis,
        // and the result stays 0 there instead of dividing by zero.
        const btVector3 scaled(inv.x() != 0.0f ? local.x() / inv.x() : 0.0f,
                               inv.y() != 0.0f ? local.y() / inv.y() : 0.0f,
                               inv.z() != 0.0f ? local.z() / inv.z() : 0.0f);
        return basis * scaled;
    };
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        // Bullet later multiplies the torque by the inverse inertia, which leaves the requested
        // angular acceleration.
        case ForceMode::Acceleration: b->applyTorque(inertiaTimes(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Sets the velocity directly, so the angular factor has to be applied here to respect
            // axes that may not turn.
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) { AddTorque(Rotation() * localTorque, mode); }

// ---- Placement ----

Vec3 Rigidbody::Position() const {
    // Bullet's origin sits at the centre of mass, so the rotated offset is taken off to get the
    // object's origin: a body at (0, 1, 0) with offset (0, -0.5, 0) and no rotation gives (0, 1.5,
    // 0).
    if (btRigidBody* b = LiveBody()) {
        const btTransform& w = b->getWorldTransform();
        return ToVec3(w.getOrigin()) - ToQuat(w.getRotation()) * record_->comOffset;
    }
    return ObjectTransform().Position();
}

Quat Rigidbody::Rotation() const {
    // The centre of mass offset only shifts the body, so the rotation needs no correction.
    if (btRigidBody* b = LiveBody()) return glm::normalize(ToQuat(b->getWorldTransform().getRotation()));
    return ObjectTransform().Rotation();
}

void Rigidbody::SetPosition(Vec3 world) {
    if (!IsFinite(world)) {
        Complain(this, "position is not finite; it stays as it was");
        return;
    }
    // Taken from the simulation before the transform is touched, so that the teleport changes the
    // position alone.
    const Quat rotation = Rotation();
    Transform& t = ObjectTransform();
    t.SetPosition(world);
    if (LiveBody()) {
        world_->impl_->Teleport(*record_, world, rotation);
        // Read back from the transform instead of copying the argument, so that the record matches
        // exactly what the transform now reports, rounding included.
        record_->position = t.Position();
        record_->rotation = t.Rotation();
    }
}

void Rigidbody::SetRotation(Quat world) {
    // The length test protects the normalize below, which would turn a zero quaternion into NaN.
    if (!IsFinite(world) || glm::length(world) < 1e-6f) {
        Complain(this, "rotation is not a usable quaternion; it stays as it was");
        return;
    }
    world = glm::normalize(world);
    // This is the object's origin, so the object turns about its origin and not about its centre
    // of mass.
    const Vec3 position = Position();
    Transform& t = ObjectTransform();
    t.SetRotation(world);
    if (LiveBody()) {
        world_->impl_->Teleport(*record_, position, world);
        record_->position = t.Position();
        record_->rotation = t.Rotation();
    }
}

// Only notes a target in the record; a second call before the step replaces the first. Without a
// record there is no step to wait for, and the transform moves at once.
void Rigidbody::MovePosition(Vec3 world) {
    if (!IsFinite(world)) {
        Complain(this, "move target is not finite; nothing moves");
        return;
    }
    if (record_)
        record_->movePosition = world;
    else
        ObjectTransform().SetPosition(world);
}

// Kept apart from the position target, so a body can be given either one or both for the same
// step.
void Rigidbody::MoveRotation(Quat world) {
    if (!IsFinite(world) || glm::length(world) < 1e-6f) {
        Complain(this, "move rotation is not a usable quaternion; nothing turns");
        return;
    }
    if (record_)
        record_->moveRotation = glm::normalize(world);
    else
        ObjectTransform().SetRotation(world);
}

// ---- Sleep ----

void Rigidbody::Sleep() {
    btRigidBody* b = LiveBody();
    if (!b || record_->kinematic) return;
    // Both velocities are cleared first, so the body does not resume its old motion when it wakes.
    b->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    b->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    // The forced call also works on a body whose state forbids deactivation, where the ordinary
    // setter would be ignored.
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    btRigidBody* b = LiveBody();
    if (!b) return;
    // Forcing overwrites whatever state the body had, so after activate has reset the sleep timer
    // the settings are applied again.
    b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
    world_->impl_->ApplySettings(*record_);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = LiveBody();
    // A body that Bullet has merely marked as ready to sleep still counts as awake, and one out of
    // the simulation gives false.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
