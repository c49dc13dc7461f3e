/*
 * Holds a vehicle's wheels and driver inputs, and links them to a record in the physics world
 * while the component is enabled. Wheels and controls live in the component, so they can be set
 * before enabling and survive disabling. The setters only check and store;
 * PhysicsWorld::Impl::ApplyVehicleControls hands the values to Bullet on its next pass. Reading
 * goes the other way: GetWheelState asks the Bullet vehicle when there is one and otherwise works
 * out a resting pose from the description.
 */
#include "engine/physics/RaycastVehicle.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The finite test is there for infinity, which would pass the comparison alone.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool NotNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

// Returns the first problem found, or an empty string when the wheel is usable. The checks run in
// an order that lets later ones rely on earlier ones.
std::string WheelProblem(const WheelDesc& d) {
    if (!IsFinite(d.connectionPoint)) return "connection point is not finite";
    // Must come before any normalize of the vector, here or in VehicleWheelAdded, because
    // normalizing a zero vector gives NaN.
    if (!IsFinite(d.direction) || glm::length(d.direction) < 1e-6f) return "suspension direction is zero";
    if (!IsFinite(d.axle) || glm::length(d.axle) < 1e-6f) return "axle is zero";
    // For unit vectors the length of the cross product is the sine of the angle between them, so
    // this rejects axes within about 0.06 degrees of the suspension line, pointing either way.
    if (glm::length(glm::cross(glm::normalize(d.direction), glm::normalize(d.axle))) < 1e-3f)
        return "axle runs along the suspension direction";
    if (!NotNegative(d.suspensionRestLength)) return "suspension rest length is below 0";
    if (!Positive(d.radius)) return "radius is not above 0";
    if (!Positive(d.suspensionStiffness)) return "suspension stiffness is not above 0";
    if (!NotNegative(d.dampingCompression) || !NotNegative(d.dampingRelaxation)) return "damping is below 0";
    if (!Positive(d.frictionSlip)) return "friction slip is not above 0";
    if (!NotNegative(d.rollInfluence)) return "roll influence is below 0";
    if (!Positive(d.maxSuspensionTravel)) return "suspension travel is not above 0";
    if (!Positive(d.maxSuspensionForce)) return "suspension force is not above 0";
    return {};
}

}  // namespace

// The record holds a plain pointer to this component, so it must not outlive it.
RaycastVehicle::~RaycastVehicle() {
    if (record_ && world_) world_->impl_->RemoveVehicle(*this);
}

// The guard prevents a second registration. The world is remembered so that removal goes to the
// same one, even if the current world changes.
void RaycastVehicle::OnEnable() {
    if (record_) return;
    world_ = &PhysicsWorld::Current();
    world_->impl_->AddVehicle(*this);
}

// RemoveVehicle clears record_, so OnDisable, OnDestroy and the destructor may follow one another
// and only the first does any work.
void RaycastVehicle::OnDisable() {
    if (record_ && world_) world_->impl_->RemoveVehicle(*this);
}

void RaycastVehicle::OnDestroy() { OnDisable(); }

int RaycastVehicle::AddWheel(const WheelDesc& desc) {
    if (std::string p = WheelProblem(desc); !p.empty()) {
        Log::Error("physics", "RaycastVehicle on \"" + Object().Path() + "\": wheel " + p + "; no wheel added");
        return -1;
    }
    // Stored before the world is told, because VehicleWheelAdded reads the description back by
    // index.
    wheels_.push_back(WheelControl{desc});
    const int index = WheelCount() - 1;
    // If the record is still waiting for its body, this call does nothing and the wheel is picked
    // up when the vehicle is built.
    if (record_) world_->impl_->VehicleWheelAdded(*record_, index);
    return index;
}

const RaycastVehicle::WheelControl& RaycastVehicle::Control(int wheel) const {
    ENGINE_ASSERT(wheel >= 0 && wheel < WheelCount(), "wheel index out of range");
    return wheels_[static_cast<std::size_t>(wheel)];
}

RaycastVehicle::WheelControl& RaycastVehicle::Control(int wheel) {
    ENGINE_ASSERT(wheel >= 0 && wheel < WheelCount(), "wheel index out of range");
    return wheels_[static_cast<std::size_t>(wheel)];
}

const WheelDesc& RaycastVehicle::Wheel(int wheel) const { return Control(wheel).desc; }

// The force stays in effect until it is set again; it is not used up by a step.
void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    WheelControl& w = Control(wheel);
    if (!std::isfinite(newtons)) {
        Log::Error("physics", "RaycastVehicle on \"" + Object().Path() + "\": engine force is not finite");
        return;
    }
    w.engineForce = newtons;
}

float RaycastVehicle::EngineForce(int wheel) const { return Control(wheel).engineForce; }

void RaycastVehicle::SetBrake(int wheel, float newtons) {
    WheelControl& w = Control(wheel);
    // Rejects NaN and infinity as well as negative values, and the earlier brake stays in force.
    if (!NotNegative(newtons)) {
        Log::Error("physics", "RaycastVehicle on \"" + Object().Path() + "\": brake force " + std::to_string(newtons) +
                                  " is below 0; it stays as it was");
        return;
    }
    w.brake = newtons;
}

float RaycastVehicle::Brake(int wheel) const { return Control(wheel).brake; }

void RaycastVehicle::SetSteering(int wheel, float radians) {
    WheelControl& w = Control(wheel);
    if (!std::isfinite(radians)) {
        Log::Error("physics", "RaycastVehicle on \"" + Object().Path() + "\": steering is not finite");
        return;
    }
    w.steering = radians;
}

float RaycastVehicle::Steering(int wheel) const { return Control(wheel).steering; }

WheelState RaycastVehicle::GetWheelState(int wheel) const {
    const WheelControl& control = Control(wheel);
    WheelState state;
    // The vehicle may be missing while the record waits for a body. A built vehicle of a kinematic
    // body still takes this branch, though it is not being stepped.
    if (record_ && record_->vehicle && wheel < record_->vehicle->getNumWheels()) {
        btRaycastVehicle& car = *record_->vehicle;
        btWheelInfo& w = car.getWheelInfo(wheel);
        // Bullet clears the ground contact while it places the wheel; keep what the step found.
        const btWheelInfo::RaycastInfo found = w.m_raycastInfo;
        // False asks for the chassis pose of the simulation itself, not the interpolated one from
        // the motion state.
        car.updateWheelTransform(wheel, false);
        // Only the wheel's world transform is kept from the update; without this line grounded
        // would come out false for every wheel.
        w.m_raycastInfo = found;
        state.grounded = w.m_raycastInfo.m_isInContact;
        state.contactPoint = ToVec3(w.m_raycastInfo.m_contactPointWS);
        state.contactNormal = ToVec3(w.m_raycastInfo.m_contactNormalWS);
        if (ColliderRecord* ground = record_->wheelGround[static_cast<std::size_t>(wheel)])
            state.ground = ground->component;
        state.suspensionLength = w.m_raycastInfo.m_suspensionLength;
        state.position = ToVec3(w.m_worldTransform.getOrigin());
        state.rotation = glm::normalize(ToQuat(w.m_worldTransform.getRotation()));
        state.spin = w.m_rotation;
        return state;
    }
    // Out of the simulation: the wheel hangs at rest length below its connection point.
    const Transform& t = ObjectTransform();
    const WheelDesc& d = control.desc;
    state.suspensionLength = d.suspensionRestLength;
    // For a connection point at y 0.5, direction straight down and rest length 0.3, the wheel
    // centre is at local y 0.2 before the object's transform is applied. Contact fields and spin
    // keep their defaults.
    state.position = t.TransformPoint(d.connectionPoint + glm::normalize(d.direction) * d.suspensionRestLength);
    state.rotation = t.Rotation();
    return state;
}

// Projects the velocity on the forward direction, so sideways sliding does not count: velocity (3,
// 0, 4) with forward (0, 0, 1) gives 4, and rolling backwards gives a negative number. Without a
// Rigidbody it is 0.
float RaycastVehicle::SpeedMetresPerSecond() const {
    const Rigidbody* body = GetComponent<Rigidbody>();
    return body ? glm::dot(body->Velocity(), Forward()) : 0.0f;
}

Vec3 RaycastVehicle::Forward() const { return ObjectTransform().Forward(); }

// Having a record is not enough: inWorld is set only once the vehicle is built and its body is in
// the world and dynamic.
bool RaycastVehicle::InSimulation() const { return record_ && record_->inWorld; }

}  // namespace engine
