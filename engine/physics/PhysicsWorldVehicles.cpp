// Vehicles of the physics world: Bullet's raycast vehicle on a body of the world, built
// when the body is there and driven only while the body is dynamic.

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

// Only registers the component and queues the record; the Bullet vehicle is made later in
// BuildVehicle. The record lives on the heap, so the pointer kept in v.record_ stays valid when
// the vector grows.
void PhysicsWorld::Impl::AddVehicle(RaycastVehicle& v) {
    auto record = std::make_unique<VehicleRecord>();
    record->component = &v;
    // Read before the push, so it is the new record's own index: with three vehicles present it
    // becomes 3.
    record->slot = vehicles.size();
    v.record_ = record.get();
    vehicles.push_back(std::move(record));
    QueueVehicle(*v.record_);
}

// The order matters: the body is noted before DropVehicle clears the link, the queue forgets the
// pointer, and the record leaves its owning vector only after that.
void PhysicsWorld::Impl::RemoveVehicle(RaycastVehicle& v) {
    VehicleRecord* r = v.record_;
    if (!r) return;
    BodyRecord* body = r->body;
    DropVehicle(*r);
    std::erase(vehicleQueue, r);
    v.record_ = nullptr;
    SwapRemove(vehicles, *r);
    // The body's settings are applied again now that body->vehicle is null, mirroring the call in
    // BuildVehicle after the link is made.
    if (body && body->body) ApplySettings(*body);
}

// May run more than once for a record: it returns early when the vehicle exists, and leaves
// nothing half built when the body is missing.
void PhysicsWorld::Impl::BuildVehicle(VehicleRecord& v) {
    v.queued = false;
    if (v.vehicle) return;
    RaycastVehicle& comp = *v.component;
    Rigidbody* rb = comp.GetComponent<Rigidbody>();
    if (!rb) {
        // The flag limits this to one message per record, however often the build is retried.
        if (!v.missingBodyLogged)
            Log::Error("physics", "RaycastVehicle on \"" + comp.Object().Path() +
                                      "\" needs a Rigidbody on the same object; it does not drive");
        v.missingBodyLogged = true;
        return;
    }
    if (!rb->record_ || !rb->record_->body) return;  // it comes back with its body
    BodyRecord& b = *rb->record_;
    v.body = &b;
    b.vehicle = &v;
    // Made before the vehicle, which keeps a raw pointer to it.
    v.raycaster = std::make_unique<VehicleRaycaster>(*this, v);
    btRaycastVehicle::btVehicleTuning tuning;
    v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v.raycaster.get());
    v.vehicle->setCoordinateSystem(0, 1, 2);  // +X right, +Y up, +Z forward
    // Must be set before the wheels are added, since VehicleWheelAdded subtracts it from each
    // connection point.
    v.comOffset = b.comOffset;
    for (int i = 0; i < comp.WheelCount(); ++i) VehicleWheelAdded(v, i);
    ApplySettings(b);
    UpdateVehicleAction(v);
}

// Without a Bullet vehicle there is nothing to do; BuildVehicle adds the component's wheels in
// index order later, so both sides number them alike.
void PhysicsWorld::Impl::VehicleWheelAdded(VehicleRecord& v, int wheel) {
    if (!v.vehicle) return;
    const WheelDesc& d = v.component->Wheel(wheel);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = d.suspensionStiffness;
    tuning.m_suspensionCompression = d.dampingCompression;
    tuning.m_suspensionDamping = d.dampingRelaxation;
    tuning.m_frictionSlip = d.frictionSlip;
    // Bullet wants this one in centimetres: 0.5 m becomes 50.
    tuning.m_maxSuspensionTravelCm = d.maxSuspensionTravel * 100.0f;
    tuning.m_maxSuspensionForce = d.maxSuspensionForce;
    // Bullet measures from the centre of mass, not the object's origin: a connection point at y
    // 0.5 with an offset of y 0.2 goes in at 0.3.
    btWheelInfo& w =
        v.vehicle->addWheel(ToBt(d.connectionPoint - v.comOffset), ToBt(glm::normalize(d.direction)),
                            ToBt(glm::normalize(d.axle)), d.suspensionRestLength, d.radius, tuning, d.steered);
    w.m_rollInfluence = d.rollInfluence;
    v.wheelGround.resize(static_cast<std::size_t>(v.vehicle->getNumWheels()), nullptr);
}

void PhysicsWorld::Impl::UpdateVehicleAction(VehicleRecord& v) {
    // A kinematic chassis has no mass for the suspension to carry.
    const bool want = v.vehicle && v.body && v.body->inWorld && !v.body->kinematic;
    // Keeps the action from being added or removed twice.
    if (want == v.inWorld) return;
    if (want)
        world.addAction(v.vehicle.get());
    else
        world.removeAction(v.vehicle.get());
    v.inWorld = want;
}

// The action leaves the world before the vehicle is destroyed, and the vehicle goes before the
// raycaster it points to.
void PhysicsWorld::Impl::DropVehicle(VehicleRecord& v) {
    if (v.inWorld) world.removeAction(v.vehicle.get());
    v.inWorld = false;
    v.vehicle.reset();
    v.raycaster.reset();
    std::fill(v.wheelGround.begin(), v.wheelGround.end(), nullptr);
    if (v.body) v.body->vehicle = nullptr;
    v.body = nullptr;
}

void PhysicsWorld::Impl::ApplyVehicleControls(float step) {
    for (auto& v : vehicles) {
        if (!v->inWorld) continue;
        btRaycastVehicle& car = *v->vehicle;
        const auto& wheels = v->component->wheels_;
        // The connection points depend on the centre of mass, so they are worked out again only
        // when it has moved since the last pass.
        const bool comMoved = v->comOffset != v->body->comOffset;
        for (int i = 0; i < car.getNumWheels(); ++i) {
            const auto& w = wheels[static_cast<std::size_t>(i)];
            if (comMoved)
                car.getWheelInfo(i).m_chassisConnectionPointCS = ToBt(w.desc.connectionPoint - v->body->comOffset);
            car.applyEngineForce(w.engineForce, i);
            // The stored brake is a force, so 600 N over a step of 0.02 s becomes an impulse of
            // 12.
            car.setBrake(w.brake * step, i);  // Bullet takes a braking impulse per step
            car.setSteeringValue(w.steering, i);
        }
        v->comOffset = v->body->comOffset;
        // Cleared so that a wheel which finds no ground does not keep the collider of an earlier
        // step.
        std::fill(v->wheelGround.begin(), v->wheelGround.end(), nullptr);
        v->raycaster->BeginStep();
    }
}

}  // namespace engine
