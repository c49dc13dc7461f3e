/*
 * Keeps a Bullet dynamics world in step with the scene's transforms. Components register records,
 * and changes to them are only queued; Sync then finds scene changes, settles the queues in Flush
 * and pushes poses into Bullet. After the step PullPoses writes simulated poses back, and events
 * are made and delivered. A collider ends up as part of its body's shape or as a Bullet object of
 * its own, which its placement records. The order matters: poses can only be pushed to bodies that
 * the queues have already put back in the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The comparison is exact, so a tiny offset or turn counts as a real one. Quat takes w first, so
// this is the unrotated quaternion.
bool IsIdentity(Vec3 position, Quat rotation) {
    return position == Vec3(0.0f) && rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Compares the current parents, nearest first, with those ReOwn stored. A shorter path fails at
// the end: with two stored parents and one now, i stops at 1 and the sizes differ.
bool SameChain(const ColliderRecord& c, const Transform& t) {
    std::size_t i = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent(), ++i)
        if (i >= c.chain.size() || c.chain[i] != p) return false;
    return i == c.chain.size();
}

// Of a box's half size. Half cut the broadphase's share of a ride step by a quarter; the
// fatter boxes add a few more pairs for the narrow phase to reject.
constexpr float kBoxPrediction = 0.5f;

}  // namespace

// ---- Bullet's world ----

void physics_detail::DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // Bullet puts static bodies to sleep when they are added, so most plain static colliders
        // stop here. PushPoses refreshes their box itself when it moves one.
        if (!o->isActive()) continue;
        if (o->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
        if (o->isStaticOrKinematicObject()) {
            // The revision grows with every pose (or shape) given to the object.
            if (o->getUpdateRevisionInternal() == o->getUserIndex3()) continue;
            // User index 3 holds the revision whose box is already in the broadphase, so nothing
            // else may use that slot on these objects.
            o->setUserIndex3(o->getUpdateRevisionInternal());
        }
        updateSingleAabb(o);
    }
}

// ---- The public face ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
// Defined here because unique_ptr needs the complete Impl type to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() { return Runtime::Current().System<PhysicsWorld>(); }

void PhysicsWorld::OnSimulate(float stepSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(stepSeconds > 0.0f)) return;
    Impl& w = *impl_;
    w.Sync(stepSeconds);
    // With no substeps allowed, Bullet advances once by exactly stepSeconds instead of saving up
    // time for fixed steps.
    w.world.stepSimulation(stepSeconds, 0, stepSeconds);
    w.PullPoses();
    w.CollectPairs();
    w.MakeEvents();
    // Counted before Deliver, so StepCount read during delivery already includes this step.
    ++w.steps;
    w.Deliver();
}

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    // One bad component rejects the whole vector, so neither the stored gravity nor Bullet's is
    // half changed.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::Error("physics", "gravity must be finite; it stays as it was");
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet only tells awake bodies; sleeping ones must not keep the old pull.
    for (auto& b : impl_->bodies)
        if (b->body) impl_->ApplySettings(*b);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    ENGINE_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layers run from 0 to 31");
    // The matrix is kept symmetric: for layers 3 and 5, bit 5 of masks[3] and bit 3 of masks[5]
    // change together. That is why testing one side is enough, here and in LayersCollide.
    auto& masks = impl_->layerMasks;
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    const bool before = (masks[static_cast<std::size_t>(a)] & bitB) != 0;
    // Returning early matters because the re-adding below touches every placed object and wakes
    // the dynamic bodies.
    if (before == collide) return;
    if (collide) {
        masks[static_cast<std::size_t>(a)] |= bitB;
        masks[static_cast<std::size_t>(b)] |= bitA;
    } else {
        masks[static_cast<std::size_t>(a)] &= ~bitB;
        masks[static_cast<std::size_t>(b)] &= ~bitA;
    }
    // Pairs the broadphase already holds were filtered under the old matrix.
    for (auto& body : impl_->bodies)
        if (body->inWorld) impl_->ReAdd(*body->body);
    for (auto& c : impl_->colliders)
        if (c->placement == Placement::Separate) impl_->ReAdd(*c->object);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    ENGINE_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layers run from 0 to 31");
    return (impl_->layerMasks[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                TriggerQuery triggers, const SceneObject* ignore) {
    return impl_->RayTest(origin, direction, maxDistance, mask, triggers, ignore);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                                TriggerQuery triggers, const SceneObject* ignore) {
    return impl_->RayTest(ray.origin, ray.direction, maxDistance, mask, triggers, ignore);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   LayerMask mask, TriggerQuery triggers, const SceneObject* ignore) {
    return impl_->SphereTest(origin, radius, direction, maxDistance, mask, triggers, ignore);
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                       TriggerQuery triggers, const SceneObject* ignore) {
    std::vector<Ref<Collider>> out;
    for (ColliderRecord* c : impl_->SphereOverlaps(centre, radius, mask, triggers, ignore, false))
        out.emplace_back(c->component);
    return out;
}

void PhysicsWorld::SyncTransforms() {
    // A zero step brings structure and poses up to date but leaves vehicle controls alone, since
    // no time passes.
    impl_->Sync(0.0f);
    // Moving a body in PushPoses does not refresh its bounding box, which normally waits for the
    // next step. Doing it now lets the broadphase find moved bodies at their new place.
    impl_->world.updateAabbs();
}

int PhysicsWorld::BodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::ColliderCount() const {
    int n = 0;
    // A collider that is still queued, or for which no shape could be made, has no placement and
    // is not counted.
    for (auto& c : impl_->colliders) n += c->placement != Placement::None ? 1 : 0;
    return n;
}

std::uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }

// ---- Impl: life ----

PhysicsWorld::Impl::Impl(Runtime& rt) : runtime(rt) {
    // All bits set means that every layer starts out colliding with every other and with itself.
    layerMasks.fill(0xffffffffu);
    world.setGravity(ToBt(gravity));
    // Only what moves gets a new bounding box each step; a static collider moved through its
    // transform gets one where it is moved. Refreshing every wall's box each step cost a fifth
    // of a ride frame.
    world.setForceUpdateAllAabbs(false);
    // A moving box is stretched ahead along its motion by this much of its size, so that a
    // car is looked up in the tree every few steps instead of every step.
    broadphase.setVelocityPrediction(kBoxPrediction);
    // Once this callback is set, Bullet asks it instead of comparing groups and masks. That is why
    // every addRigidBody call here can pass the same group 1 and mask -1.
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world must not outlive objects it still lists, and components must not
    // call into a world that is gone.
    for (auto& v : vehicles) {
        // Vehicle actions go first because they work on bodies that the next loop takes out.
        if (v->inWorld) world.removeAction(v->vehicle.get());
        v->inWorld = false;
        v->component->record_ = nullptr;
        v->component->world_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->component->record_ = nullptr;
        b->component->world_ = nullptr;
    }
    for (auto& c : colliders) {
        // Only separately placed colliders own an object; the others left the world with their
        // body.
        if (c->object) world.removeRigidBody(c->object.get());
        c->component->record_ = nullptr;
        c->component->world_ = nullptr;
    }
    // Bodies are destroyed before colliders because their collision shapes, compounds included,
    // point at shapes held by the collider records.
    vehicles.clear();
    bodies.clear();
    colliders.clear();
    // The pair cache must not keep a pointer to the filter while the members are being destroyed.
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// ---- Impl: registration ----

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    // Registration only makes a record and queues it; the shape and placement come at the next
    // Flush. Ids come from one counter shared with bodies and grow with each registration, which
    // gives a body's solids a fixed order.
    auto record = std::make_unique<ColliderRecord>();
    record->component = &c;
    record->id = nextId++;
    record->slot = colliders.size();
    c.record_ = record.get();
    colliders.push_back(std::move(record));
    QueueOwner(*c.record_);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    // Must come while the record is still whole: it takes the shape out of use in Bullet before
    // the record goes, and queues the owner for a rebuild without it.
    Unplace(*r);
    std::erase(ownerQueue, r);
    std::erase(buildQueue, r);
    // Wheels hold plain pointers to the collider they stand on. Replacing them with null, rather
    // than erasing, keeps each entry matched to its wheel.
    for (auto& v : vehicles)
        std::replace(v->wheelGround.begin(), v->wheelGround.end(), r, static_cast<ColliderRecord*>(nullptr));
    c.record_ = nullptr;
    SwapRemove(colliders, *r);
}

void PhysicsWorld::Impl::ColliderChanged(Collider& c) {
    if (c.record_) QueueBuild(*c.record_);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto record = std::make_unique<BodyRecord>();
    record->component = &rb;
    record->id = nextId++;
    record->slot = bodies.size();
    // Starting from the current pose keeps PushPoses from taking the first comparison for a move.
    record->position = rb.ObjectTransform().Position();
    record->rotation = rb.ObjectTransform().Rotation();
    rb.record_ = record.get();
    bodies.push_back(std::move(record));
    QueueRebuild(*rb.record_);
    // Colliders below it may now move with it instead of with a body further up.
    for (Collider* c : rb.Object().GetComponentsInChildren<Collider>(true))
        if (c->record_) QueueOwner(*c->record_);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    // The vehicle goes before the body it drives.
    if (b->vehicle) DropVehicle(*b->vehicle);
    TakeBodyOut(*b);
    // Unplace is not used here, since it would queue a rebuild of the body that is being removed.
    // Clearing the owner and placement by hand lets ReOwn look for a body further up and build the
    // collider again.
    for (auto& c : colliders) {
        if (c->owner != b) continue;
        if (c->placement == Placement::Separate) {
            world.removeRigidBody(c->object.get());
            c->object.reset();
        }
        c->placement = Placement::None;
        c->childIndex = -1;
        c->owner = nullptr;
        QueueOwner(*c);
    }
    std::erase(rebuildQueue, b);
    // FindOwner passes over a body without a record, so the queued colliders cannot come back to
    // this one.
    rb.record_ = nullptr;
    SwapRemove(bodies, *b);
}

void PhysicsWorld::Impl::BodySettingsChanged(BodyRecord& b) {
    // Before the first rebuild there is no Bullet body to set; RebuildBody applies the settings
    // when it makes one.
    if (b.body) ApplySettings(b);
}

void PhysicsWorld::Impl::BodyStructureChanged(BodyRecord& b) {
    QueueRebuild(b);
    // A triangle mesh is kept only on kinematic bodies; a switch changes what it becomes.
    for (auto& c : colliders)
        if (c->owner == &b && dynamic_cast<MeshCollider*>(c->component)) QueueBuild(*c);
}

// ---- Impl: structure ----

void PhysicsWorld::Impl::QueueOwner(ColliderRecord& c) {
    // The flag keeps a record in the queue at most once, however many changes arrive before the
    // next Flush. ReOwn clears it before working, so the record can be queued again.
    if (c.ownerQueued) return;
    c.ownerQueued = true;
    ownerQueue.push_back(&c);
}

void PhysicsWorld::Impl::QueueBuild(ColliderRecord& c) {
    if (c.buildQueued) return;
    c.buildQueued = true;
    buildQueue.push_back(&c);
}

void PhysicsWorld::Impl::QueueRebuild(BodyRecord& b) {
    if (b.rebuildQueued) return;
    b.rebuildQueued = true;
    rebuildQueue.push_back(&b);
}

void PhysicsWorld::Impl::QueueVehicle(VehicleRecord& v) {
    if (v.queued) return;
    v.queued = true;
    vehicleQueue.push_back(&v);
}

void PhysicsWorld::Impl::Flush() {
    // Each stage may queue work for a later one; go round until all is settled.
    for (int guard = 0; guard < 8 && Dirty(); ++guard) {
        // Each queue is swapped into a local list, so that work queued meanwhile lands in the
        // member queue without disturbing the loop. A new collider under a body passes through in
        // one round: its owner is found, its shape is built, then the body is rebuilt once for all
        // its changed parts. Anything left after eight rounds waits for the next Flush.
        std::vector<ColliderRecord*> owners;
        owners.swap(ownerQueue);
        for (ColliderRecord* c : owners) ReOwn(*c);
        std::vector<ColliderRecord*> builds;
        builds.swap(buildQueue);
        for (ColliderRecord* c : builds) BuildCollider(*c);
        std::vector<BodyRecord*> rebuilds;
        rebuilds.swap(rebuildQueue);
        for (BodyRecord* b : rebuilds) RebuildBody(*b);
        std::vector<VehicleRecord*> cars;
        cars.swap(vehicleQueue);
        for (VehicleRecord* v : cars) BuildVehicle(*v);
    }
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
    // The search starts at the collider's own object, so the nearest registered body wins.
    for (const Transform* t = &c.ObjectTransform(); t; t = t->Parent())
        for (const auto& component : t->Object().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->record_) return rb->record_;
    return nullptr;
}

void PhysicsWorld::Impl::ReOwn(ColliderRecord& c) {
    c.ownerQueued = false;
    const Transform& t = c.component->ObjectTransform();
    // The parents are stored even when the owner stays the same; otherwise DetectChanges would
    // queue this collider again on each pass.
    c.chain.clear();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) c.chain.push_back(p);
    BodyRecord* owner = FindOwner(*c.component);
    if (owner == c.owner && c.placement != Placement::None) return;
    // Must run before the owner is replaced, because it removes the collider from the old owner's
    // lists.
    Unplace(c);
    c.owner = owner;
    QueueBuild(c);
}

void PhysicsWorld::Impl::Unplace(ColliderRecord& c) {
    // Direct and Child colliders are part of the owner's shape, so the whole body leaves the world
    // until its rebuild. A separate one only loses its own object. The owner is kept, and for the
    // first two it must not be null.
    switch (c.placement) {
        case Placement::Direct:
        case Placement::Child:
            std::erase(c.owner->solids, &c);
            TakeBodyOut(*c.owner);
            QueueRebuild(*c.owner);
            break;
        case Placement::Separate:
            world.removeRigidBody(c.object.get());
            c.object.reset();
            if (c.owner) std::erase(c.owner->followers, &c);
            break;
        case Placement::None: break;
    }
    c.placement = Placement::None;
    c.childIndex = -1;
}

void PhysicsWorld::Impl::TakeBodyOut(BodyRecord& b) {
    // The body object itself survives with its pose and velocity, so RebuildBody can carry on from
    // them. Its vehicle leaves with it and returns through UpdateVehicleAction.
    if (b.vehicle && b.vehicle->inWorld) {
        world.removeAction(b.vehicle->vehicle.get());
        b.vehicle->inWorld = false;
    }
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    // The old shapes may go away before the rebuild; Bullet must not see them.
    if (b.body) b.body->setCollisionShape(&emptyShape);
    b.compound.reset();
}

void PhysicsWorld::Impl::ComputeRelative(ColliderRecord& c, Vec3 ownerPosition, Quat ownerRotation, Vec3& relPosition,
                                         Quat& relRotation) const {
    const Transform& t = c.component->ObjectTransform();
    const Quat inverse = glm::inverse(ownerRotation);
    // Turns the world offset into the owner's frame. With the owner at (10, 0, 0) turned 90
    // degrees about y and the centre at (10, 0, -2), the offset (0, 0, -2) becomes (2, 0, 0).
    relPosition = inverse * (t.TransformPoint(c.component->Center()) - ownerPosition);
    // On the owner's own object the answer is exactly no rotation. Computing it could leave
    // rounding errors, and IsIdentity would then refuse the direct shape.
    relRotation = c.onOwnerObject ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::normalize(inverse * t.Rotation());
}

void PhysicsWorld::Impl::BuildCollider(ColliderRecord& c) {
    c.buildQueued = false;
    // Taken out of use first, so that Bullet holds no pointer to the old shape while a new one is
    // made.
    Unplace(c);
    Collider& comp = *c.component;
    const Transform& t = comp.ObjectTransform();
    c.scale = t.LossyScale();
    c.trigger = comp.IsTrigger();
    c.layer = comp.Object().Layer();
    if (!MakeShape(c)) return;
    BodyRecord* owner = c.owner;
    // Must be set before ComputeRelative, which reads it.
    c.onOwnerObject = owner && &owner->component->Object() == &comp.Object();
    if (owner) {
        const Transform& ot = owner->component->ObjectTransform();
        ComputeRelative(c, ot.Position(), ot.Rotation(), c.relPosition, c.relRotation);
    }
    // Only solid, non-concave colliders join the body's own shape. Triggers, concave shapes and
    // colliders without a body get an object of their own below.
    if (owner && !c.trigger && !c.concave) {
        auto at = std::lower_bound(owner->solids.begin(), owner->solids.end(), &c,
                                   [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
        // Solids stay sorted by id whatever order they are built in: 7 goes between 4 and 9. The
        // first one supplies the body's friction and restitution, so that choice stays stable too.
        // Child is provisional, as RebuildBody may make it Direct.
        owner->solids.insert(at, &c);
        c.placement = Placement::Child;
        TakeBodyOut(*owner);
        QueueRebuild(*owner);
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
    info.m_friction = comp.Material().friction;
    info.m_restitution = comp.Material().restitution;
    c.object = std::make_unique<btRigidBody>(info);
    btRigidBody& o = *c.object;
    int flags = o.getCollisionFlags();
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Zero mass makes the object static; the kinematic flag marks one that PushPoses will carry
    // along with its body.
    if (owner) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObject);
    // Triggers stay awake so that a body asleep inside still counts as inside.
    if (c.trigger || owner) o.forceActivationState(DISABLE_DEACTIVATION);
    btTransform pose;
    if (owner) {
        const Transform& ot = owner->component->ObjectTransform();
        // Built from the owner's transform because the Bullet body may not exist yet.
        pose = MakeTransform(ot.Position(), ot.Rotation()) * MakeTransform(c.relPosition, c.relRotation);
    } else {
        c.worldPosition = t.TransformPoint(comp.Center());
        c.worldRotation = t.Rotation();
        c.poseVersion = t.Version();
        pose = MakeTransform(c.worldPosition, c.worldRotation);
    }
    o.setWorldTransform(pose);
    // Bullet takes a kinematic object's speed from the gap between these two poses, so equal ones
    // start it at rest.
    o.setInterpolationWorldTransform(pose);
    world.addRigidBody(&o, 1, -1);
    c.placement = Placement::Separate;
    if (owner) owner->followers.push_back(&c);
}

btTransform PhysicsWorld::Impl::BodyCom(const BodyRecord& b, Vec3 position, Quat rotation) const {
    // Bullet's origin is the centre of mass. An unrotated object at (0, 1, 0) with offset (0,
    // -0.5, 0) has its body at (0, 0.5, 0); subtracting the rotated offset goes back.
    return MakeTransform(position + rotation * b.comOffset, rotation);
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    b.rebuildQueued = false;
    Rigidbody& rb = *b.component;
    // Where the object is now, so that a new centre of mass keeps it in place.
    Vec3 position = rb.ObjectTransform().Position();
    Quat rotation = rb.ObjectTransform().Rotation();
    if (!b.body) {
        b.position = position;
        b.rotation = rotation;
    } else {
        // An existing body keeps its simulated pose, worked out with the old offset, so this must
        // precede storing the new one. A transform moved by hand still differs from b.position,
        // and PushPoses applies it afterwards.
        const btTransform& w = b.body->getWorldTransform();
        rotation = ToQuat(w.getRotation());
        position = ToVec3(w.getOrigin()) - rotation * b.comOffset;
    }
    TakeBodyOut(b);
    const Vec3 com = rb.centerOfMass_;
    const bool kinematic = rb.kinematic_;
    btCollisionShape* shape = &emptyShape;
    // A lone solid with no offset or turn can serve as the body's shape itself, without the cost
    // of a compound.
    if (b.solids.size() == 1 && com == Vec3(0.0f) && IsIdentity(b.solids[0]->relPosition, b.solids[0]->relRotation)) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->placement = Placement::Direct;
        b.solids[0]->childIndex = -1;
    } else if (!b.solids.empty()) {
        // The flag gives the compound a bounding box tree, used here only above eight children.
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& s = *b.solids[i];
            // Children are placed from the centre of mass: a part at height 1 with the centre at
            // 0.4 sits at 0.6. They are added in list order, so childIndex is the index
            // updateChildTransform needs later.
            b.compound->addChildShape(MakeTransform(s.relPosition - com, s.relRotation), s.shape.get());
            s.placement = Placement::Child;
            s.childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
    }
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    const float mass = kinematic ? 0.0f : rb.mass_;
    if (!kinematic) {
        // The empty shape offers no useful inertia. A solid ball has 2/5 of mass times radius
        // squared, so radius 0.5 gives 0.1 per unit of mass, or 2 for a mass of 20.
        if (b.solids.empty())
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a 0.5 m ball
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // Compared before b.kinematic is overwritten further down.
    const bool switched = b.body && b.kinematic != kinematic;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(b.startLinear));
        b.body->setAngularVelocity(ToBt(b.startAngular));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    // Read after setMassProps, which sets or clears the static flag according to the mass.
    int flags = body.getCollisionFlags();
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    if (switched) {
        // Speed from one mode must not carry over into the other.
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (!b.solids.empty()) {
        body.setFriction(b.solids[0]->component->Material().friction);
        body.setRestitution(b.solids[0]->component->Material().restitution);
    }
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    b.kinematic = kinematic;
    b.comOffset = com;
    b.layer = rb.Object().Layer();
    const btTransform pose = BodyCom(b, position, rotation);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // The gravity flag and activation state have to be set before adding, because addRigidBody
    // looks at both. They are applied again afterwards since adding may itself set gravity.
    ApplySettings(b);
    world.addRigidBody(&body, 1, -1);
    ApplySettings(b);
    if (!kinematic) body.activate(true);
    b.inWorld = true;
    if (b.vehicle) UpdateVehicleAction(*b.vehicle);
    // A vehicle on this object that could not be built earlier gets another try now that the body
    // exists.
    for (auto& v : vehicles)
        if (!v->vehicle && &v->component->Object() == &rb.Object()) QueueVehicle(*v);
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    // Bullet multiplies velocity by (1 - damping) to the power of the step time, so this makes
    // speed decay as exp(-drag * time) at any step length. Drag 0.5 gives damping of about 0.39,
    // leaving about 61% of the speed after one second.
    body.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
    const auto& c = rb.constraints_;
    body.setLinearFactor(btVector3(c.freezePosition.x ? 0.0f : 1.0f, c.freezePosition.y ? 0.0f : 1.0f,
                                   c.freezePosition.z ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3(c.freezeRotation.x ? 0.0f : 1.0f, c.freezeRotation.y ? 0.0f : 1.0f,
                                    c.freezeRotation.z ? 0.0f : 1.0f));
    if (!b.kinematic && rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        // Without the flag, Bullet would hand the world's gravity back to the body when it is
        // added or the world's gravity changes.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Kinematic bodies must stay awake, as Bullet works out their speed only while they are not
    // asleep. Leaving DISABLE_DEACTIVATION takes the forced call, and only that state is changed,
    // so a sleeping body is not woken here.
    const bool awake = b.kinematic || !rb.canSleep_ || b.vehicle;
    if (awake)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION)
        body.forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::Impl::ReAdd(btRigidBody& object) {
    // Removing an object drops its pairs, and adding it makes the broadphase ask the filter again.
    // A dynamic body is woken so that it reacts to having gained or lost a contact.
    world.removeRigidBody(&object);
    world.addRigidBody(&object, 1, -1);
    if (!object.isStaticOrKinematicObject()) object.activate(true);
}

// ---- Impl: poses ----

void PhysicsWorld::Impl::Sync(float step) {
    DetectChanges();
    Flush();
    PushPoses();
    if (step > 0.0f) ApplyVehicleControls(step);
}

void PhysicsWorld::Impl::DetectChanges() {
    for (auto& up : colliders) {
        ColliderRecord& c = *up;
        // A queued collider has its chain or its scale and layer read afresh in Flush.
        if (c.ownerQueued || c.buildQueued) continue;
        const Transform& t = c.component->ObjectTransform();
        const std::uint64_t version = t.Version();
        // The version is a cheap test that spares the walk up the parents. It is stored only after
        // chain and scale both match, so a collider that was queued is checked again next time.
        if (version != c.chainVersion) {
            if (!SameChain(c, t)) {
                QueueOwner(c);
                continue;
            }
            if (t.LossyScale() != c.scale) {
                QueueBuild(c);
                continue;
            }
            c.chainVersion = version;
        }
        if (c.placement == Placement::Separate) {
            const int layer = c.component->Object().Layer();
            if (layer != c.layer) {
                c.layer = layer;
                ReAdd(*c.object);
            }
        }
    }
    for (auto& b : bodies) {
        // A body out of the world reads its layer when it is rebuilt.
        if (!b->inWorld) continue;
        const int layer = b->component->Object().Layer();
        if (layer != b->layer) {
            b->layer = layer;
            ReAdd(*b->body);
        }
    }
}

void PhysicsWorld::Impl::Teleport(BodyRecord& b, Vec3 position, Quat rotation) {
    const btTransform pose = BodyCom(b, position, rotation);
    // Setting both poses makes it a jump, with no motion between them for Bullet to turn into
    // speed. A sleeping body is woken so that it does not hang at its new place.
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
}

void PhysicsWorld::Impl::PushPoses() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.inWorld) continue;
        const Transform& t = b.component->ObjectTransform();
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        // The stored pose is what PullPoses last read back, so a difference means that something
        // else moved the transform.
        const bool moved = p != b.position || q != b.rotation;
        b.position = p;
        b.rotation = q;
        // A requested move takes precedence over a changed transform. The half not asked for comes
        // from the body, so a position request alone keeps its simulated rotation.
        if (b.movePosition || b.moveRotation) {
            const btTransform& w = b.body->getWorldTransform();
            const Quat current = ToQuat(w.getRotation());
            const Vec3 targetP = b.movePosition.value_or(ToVec3(w.getOrigin()) - current * b.comOffset);
            const Quat targetQ = b.moveRotation.value_or(current);
            // A kinematic body sweeps there, so that what it meets is pushed with its speed.
            if (b.kinematic)
                b.body->setWorldTransform(BodyCom(b, targetP, targetQ));
            else
                Teleport(b, targetP, targetQ);
            b.movePosition.reset();
            b.moveRotation.reset();
            // PullPoses would otherwise skip a kinematic body, and its transform would never show
            // the move.
            b.writeBack = true;
        } else if (moved) {
            if (b.kinematic)
                b.body->setWorldTransform(BodyCom(b, p, q));
            else
                Teleport(b, p, q);
        }
        // Kept from before the step, because solving contacts changes the velocity.
        b.preLinear = ToVec3(b.body->getLinearVelocity());
    }
    for (auto& up : colliders) {
        ColliderRecord& c = *up;
        if (c.placement == Placement::None) continue;
        if (c.owner) {
            if (!c.owner->inWorld) continue;
            if (!c.onOwnerObject) {
                Vec3 rp;
                Quat rq;
                // Both sides come from transforms, the owner's having been stored in the loop
                // above. A pending move of the body is therefore not mistaken for a shift of the
                // collider.
                ComputeRelative(c, c.owner->position, c.owner->rotation, rp, rq);
                if (rp != c.relPosition || rq != c.relRotation) {
                    c.relPosition = rp;
                    c.relRotation = rq;
                    if (c.placement == Placement::Child) {
                        c.owner->compound->updateChildTransform(c.childIndex,
                                                                MakeTransform(rp - c.owner->comOffset, rq));
                        // The body's box changed with its shape, whether or not the body moved.
                        world.updateSingleAabb(c.owner->body.get());
                    }
                    else if (c.placement == Placement::Direct)
                        RebuildBody(*c.owner);  // it needs a compound now
                }
            }
            if (c.placement == Placement::Separate) {
                // The interpolation pose is left behind on purpose, so that Bullet sees the
                // follower moving with a speed.
                const btTransform pose = c.owner->body->getWorldTransform() *
                                         MakeTransform(c.relPosition - c.owner->comOffset, c.relRotation);
                // Set only when it moved, so that one standing still keeps its bounding box.
                if (!(pose == c.object->getWorldTransform())) c.object->setWorldTransform(pose);
            }
        } else {
            const Transform& t = c.component->ObjectTransform();
            const std::uint64_t version = t.Version();
            // A collider without a body does no further work until its transform's version
            // changes.
            if (version == c.poseVersion) continue;
            c.poseVersion = version;
            const Vec3 p = t.TransformPoint(c.component->Center());
            const Quat q = t.Rotation();
            if (p != c.worldPosition || q != c.worldRotation) {
                c.worldPosition = p;
                c.worldRotation = q;
                const btTransform pose = MakeTransform(p, q);
                c.object->setWorldTransform(pose);
                c.object->setInterpolationWorldTransform(pose);
                // Needed here because updateAabbs passes over sleeping static objects, and the
                // broadphase would keep the old place.
                world.updateSingleAabb(c.object.get());
            }
        }
    }
}

void PhysicsWorld::Impl::PullPoses() {
    writeOrder.clear();
    bool nested = false;
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.inWorld) continue;
        // Kinematic and sleeping bodies already match their transforms, unless a requested move
        // has to be written back.
        if (!b.writeBack && (b.kinematic || !b.body->isActive())) continue;
        int depth = 0;
        // Depth counts all parents, not only those with bodies: a root object has 0, one two
        // levels down has 2.
        for (const Transform* p = b.component->ObjectTransform().Parent(); p; p = p->Parent()) ++depth;
        nested = nested || depth > 0;
        writeOrder.emplace_back(depth, &b);
    }
    // Parents first: writing a parent moves its children, so a child written before it
    // would end up away from where the simulation has it.
    if (nested)
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, body] : writeOrder) {
        BodyRecord& b = *body;
        const btTransform& w = b.body->getWorldTransform();
        const Quat q = ToQuat(w.getRotation());
        const Vec3 p = ToVec3(w.getOrigin()) - q * b.comOffset;
        Transform& t = b.component->ObjectTransform();
        t.SetPosition(p);
        t.SetRotation(q);
        // Read back what the transform holds, so that the next step sees no change of its own making.
        b.position = t.Position();
        b.rotation = t.Rotation();
        b.writeBack = false;
    }
}

}  // namespace engine
