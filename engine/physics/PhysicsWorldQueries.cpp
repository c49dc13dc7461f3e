// Ray and sphere queries of the physics world: game ray casts, sphere casts and overlaps,
// and the wheel rays of vehicles.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {


std::string Text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Where a ray leaves a box, or a negative value when it never meets it.
float ExitDistance(Vec3 origin, Vec3 direction, Vec3 min, Vec3 max) {
    // Narrows the stretch from `enter` to `exit` axis by axis. Starting `enter` at 0 rules out
    // boxes behind the ray. From x = -5 along +x, a box from -1 to 1 gives t0 = 4 and t1 = 6, so
    // the result is 6 if the other axes lie within the box.
    float enter = 0.0f;
    float exit = kInfiniteDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces is either between them or never will be; dividing by zero
        // could give NaN for an origin exactly on a face.
        if (direction[axis] == 0.0f) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) return -1.0f;
            continue;
        }
        float t0 = (min[axis] - origin[axis]) / direction[axis];
        float t1 = (max[axis] - origin[axis]) / direction[axis];
        // Along a negative direction the far face gives the smaller value.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return -1.0f;
    }
    return exit;
}

// Which colliders a query may meet: by layer, trigger or not, and not on or below `ignore`.
class QueryFilter {
public:
    QueryFilter(const PhysicsWorld::Impl& impl, LayerMask mask, bool triggers, const SceneObject* ignore)
        : impl_(impl), mask_(mask), triggers_(triggers), ignore_(ignore) {}

    // Whether anything of a Bullet object may be met; its compound children are checked one by one.
    bool MayMeet(const btCollisionObject* o) const {
        // A coarse test before the exact one. A body's solids may differ in layer or object, so a
        // body with any solid passes here and Met decides for each child.
        const ObjectSide s = impl_.Side(o);
        if (s.collider) return Accepts(*s.collider);
        return s.body && !s.body->solids.empty();
    }
    // The accepted collider a Bullet object and child index stand for, or null.
    ColliderRecord* Met(const btCollisionObject* o, int child) const {
        ColliderRecord* c = impl_.ColliderOf(o, child);
        return c && Accepts(*c) ? c : nullptr;
    }

private:
    bool Accepts(const ColliderRecord& c) const {
        const SceneObject& object = c.component->Object();
        // Uses the layer of the collider's own object, even if it moves with a body on another
        // layer. For layer 3, a mask of 8 shifted right by 3 leaves 1, so it is accepted.
        if (((mask_ >> object.Layer()) & 1u) == 0 || (!triggers_ && c.trigger)) return false;
        // For a collider on `ignore` itself to be left out, IsChildOf must count a transform as
        // its own child.
        return !ignore_ || !object.transform.IsChildOf(ignore_->transform);
    }

    const PhysicsWorld::Impl& impl_;
    LayerMask mask_;
    bool triggers_;
    const SceneObject* ignore_;
};

// Keeps the nearest accepted collider beside Bullet's own closest-hit data. The filter is held by
// reference and must outlive the callback.
class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), filter_(filter) {
        // Bullet's default cast stops up to centimetres short of large boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayMeet(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a convex child of a compound, Bullet puts the child's index in m_triangleIndex.
        // Without shape info, -1 goes on to ColliderOf, which needs no index for a collider object
        // or a lone Direct solid.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = filter_.Met(result.m_collisionObject, child);
        // Returning the unchanged fraction lets the ray pass through a rejected collider, so that
        // what lies behind it can still be found.
        if (!c) return m_closestHitFraction;
        // Bullet reports only results nearer than the best so far, so the last accepted collider
        // is the nearest, and it matches the fraction the base class stores.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderRecord* hit = nullptr;

private:
    const QueryFilter& filter_;
};

// The moving-sphere counterpart of RayCallback, with the same filter lifetime and the same
// handling of rejected and nearest colliders.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayMeet(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = filter_.Met(result.m_hitCollisionObject, child);
        // The sweep's limit stays as it was, so a rejected collider does not hide one farther on.
        if (!c) return m_closestHitFraction;
        hit = c;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderRecord* hit = nullptr;

private:
    const QueryFilter& filter_;
};

// Gathers each accepted collider that touches the probe, in the order Bullet reports them.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const QueryFilter& filter, const btCollisionObject& probe, bool firstOnly)
        : filter_(filter), probe_(probe), firstOnly_(firstOnly) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Stops at whole objects: once something is found, further objects are skipped, but the
        // object being tested may still add several of its colliders.
        if (firstOnly_ && !found.empty()) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != &probe_ && filter_.MayMeet(o);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports near misses, within its contact threshold: only a touch counts.
        if (point.getDistance() > 0.0f) return 0.0f;
        // Bullet may pass the probe as either side, so the other object and its child index have
        // to be chosen together.
        const bool probeIsA = a->getCollisionObject() == &probe_;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        ColliderRecord* c = filter_.Met(other, probeIsA ? indexB : indexA);
        // A collider is reported once per contact point, hence the search for duplicates.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0.0f;
    }

    std::vector<ColliderRecord*> found;

private:
    const QueryFilter& filter_;
    const btCollisionObject& probe_;
    bool firstOnly_;
};

// What a wheel may stand on: solid colliders of other bodies and static ones on layers
// that meet the chassis.
class WheelRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    WheelRayCallback(const PhysicsWorld::Impl& impl, const BodyRecord& chassis, const btVector3& from,
                     const btVector3& to)
        : ClosestRayResultCallback(from, to), impl_(impl), chassis_(chassis) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectSide s = impl_.Side(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Covers the chassis's own solids as well as triggers it owns; otherwise a wheel could
        // find its own vehicle as ground.
        if (s.body == &chassis_) return false;
        if (s.collider && s.collider->trigger) return false;
        if (!s.collider && (!s.body || s.body->solids.empty())) return false;
        // The same layer choice as for collisions: a body's solids answer with the body's layer.
        const int layer = s.collider ? s.collider->layer : s.body->layer;
        return (impl_.layerMasks[static_cast<std::size_t>(chassis_.layer)] & (1u << layer)) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // No filter per child is needed, because needsCollision has already settled the one layer
        // that all solids of a body share.
        hit = impl_.ColliderOf(result.m_collisionObject, child);
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderRecord* hit = nullptr;

private:
    const PhysicsWorld::Impl& impl_;
    const BodyRecord& chassis_;
};

}  // namespace

// Validates the input, brings the world up to date, cuts the ray to the world's bounds and turns
// Bullet's nearest hit into a RaycastHit. Malformed input is logged; a miss is not.
std::optional<RaycastHit> PhysicsWorld::Impl::RayTest(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                      TriggerQuery triggers, const SceneObject* ignore) {
    if (!IsFinite(origin) || !IsFinite(direction)) {
        Log::Error("physics", "ray cast from " + Text(origin) + " along " + Text(direction) + " is not finite");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    if (length < 1e-6f) {
        Log::Error("physics", "ray cast from " + Text(origin) + " with a zero-length direction");
        return std::nullopt;
    }
    // NaN needs its own test, since every comparison with it is false. Infinity passes and is cut
    // down below.
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error("physics", "ray cast from " + Text(origin) + " with a negative or undefined distance " +
                                  std::to_string(maxDistance));
        return std::nullopt;
    }
    // Valid arguments that can meet nothing, so this returns without a log line and without the
    // cost of a sync.
    if (maxDistance == 0.0f || mask == 0) return std::nullopt;
    // The order matters: Sync takes in moved transforms, updateAabbs then refits the boxes, and
    // the ray test picks its candidates by those boxes. With stale boxes a moved collider could be
    // missed.
    Sync(0.0f);
    world.updateAabbs();
    if (world.getNumCollisionObjects() == 0) return std::nullopt;
    const Vec3 unit = direction / length;
    // An endless ray ends where the world does, so that fractions keep their precision.
    btVector3 min;
    btVector3 max;
    broadphase.getBroadphaseAabb(min, max);
    // The box is widened by a metre so that a surface on its border lies inside the segment. If
    // the world ends at x = 100, an endless ray from 0 along +x gets an exit and a reach of 101.
    const float exit = ExitDistance(origin, unit, ToVec3(min) - Vec3(1.0f), ToVec3(max) + Vec3(1.0f));
    if (exit <= 0.0f) return std::nullopt;
    const float reach = std::min(maxDistance, exit);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    const QueryFilter accepts(*this, mask, triggers == TriggerQuery::Hit, ignore);
    RayCallback callback(accepts, from, to);
    world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.hit) return std::nullopt;
    RaycastHit hit;
    // The fraction is measured along the shortened segment, so it is scaled by `reach`, not
    // `maxDistance`. With a reach of 101, a fraction of 0.5 means 50.5 metres.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(ToVec3(callback.m_hitNormalWorld));
    Collider& c = *callback.hit->component;
    hit.collider = &c;
    hit.object = &c.Object();
    hit.body = callback.hit->owner ? callback.hit->owner->component : nullptr;
    return hit;
}

// Tests a temporary sphere that is never added to the world. The returned pointers are borrowed
// records, to be used before colliders can be removed. With `firstOnly`, the list may still hold
// several colliders of one object.
std::vector<ColliderRecord*> PhysicsWorld::Impl::SphereOverlaps(Vec3 centre, float radius, LayerMask mask,
                                                              TriggerQuery triggers, const SceneObject* ignore,
                                                              bool firstOnly) {
    if (!IsFinite(centre) || !std::isfinite(radius) || radius <= 0.0f) {
        Log::Error("physics", "sphere overlap at " + Text(centre) + " with radius " + std::to_string(radius) +
                                  " is not a sphere");
        return {};
    }
    if (mask == 0) return {};
    Sync(0.0f);
    world.updateAabbs();
    // The probe keeps only a pointer to its shape, so the shape has to live through the contact
    // test.
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    const QueryFilter accepts(*this, mask, triggers == TriggerQuery::Hit, ignore);
    OverlapCallback callback(accepts, probe, firstOnly);
    world.contactTest(&probe, callback);
    return callback.found;
}

// Asks first what the sphere overlaps at its start and sweeps only if that is nothing.
std::optional<RaycastHit> PhysicsWorld::Impl::SphereTest(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                         LayerMask mask, TriggerQuery triggers,
                                                         const SceneObject* ignore) {
    const float length = glm::length(direction);
    // Finiteness is tested separately because a NaN length would pass the check against 1e-6.
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius) || radius <= 0.0f || length < 1e-6f ||
        std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error("physics", "sphere cast from " + Text(origin) + " along " + Text(direction) + " with radius " +
                                  std::to_string(radius) + " and distance " + std::to_string(maxDistance) +
                                  " is not a cast");
        return std::nullopt;
    }
    if (mask == 0) return std::nullopt;
    const Vec3 unit = direction / length;
    // Bullet's sweep misses what the sphere already touches at its start, so that is asked first.
    const std::vector<ColliderRecord*> inside = SphereOverlaps(origin, radius, mask, triggers, ignore, true);
    // SphereOverlaps has also synced the world and refreshed its boxes; the sweep below relies on
    // that and does not repeat it.
    if (!inside.empty()) {
        RaycastHit hit;
        // There is no single touching point here, so the start stands in for it and the normal
        // faces back along the motion. The distance keeps its default, which has to be 0.
        hit.point = origin;
        hit.normal = -unit;
        Collider& c = *inside.front()->component;
        hit.collider = &c;
        hit.object = &c.Object();
        hit.body = inside.front()->owner ? inside.front()->owner->component : nullptr;
        return hit;
    }
    // Checked only after the overlap test, so a cast of zero length still reports what the sphere
    // touches where it stands.
    if (maxDistance == 0.0f || world.getNumCollisionObjects() == 0) return std::nullopt;
    btVector3 min;
    btVector3 max;
    broadphase.getBroadphaseAabb(min, max);
    // Widened by the radius as well, since the sphere touches a surface while its centre is still
    // that far away. With a radius of 2 and a world ending at x = 100, a cast from 0 along +x
    // exits at 103.
    const float exit = ExitDistance(origin, unit, ToVec3(min) - Vec3(1.0f + radius), ToVec3(max) + Vec3(1.0f + radius));
    if (exit <= 0.0f) return std::nullopt;
    const float reach = std::min(maxDistance, exit);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    btSphereShape shape(radius);
    const QueryFilter accepts(*this, mask, triggers == TriggerQuery::Hit, ignore);
    SweepCallback callback(accepts, from, to);
    world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.hasHit() || !callback.hit) return std::nullopt;
    RaycastHit hit;
    // This is the path of the centre, while the point lies on the surface. A sphere of radius 1
    // moving from x = 0 to a wall at x = 10 gets a distance of about 9 and a point near x = 10.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = ToVec3(callback.m_hitPointWorld);
    const Vec3 normal = ToVec3(callback.m_hitNormalWorld);
    // Normalizing a vector of almost no length would give NaN or noise, so the reversed direction
    // is used instead.
    hit.normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : -unit;
    Collider& c = *callback.hit->component;
    hit.collider = &c;
    hit.object = &c.Object();
    hit.body = callback.hit->owner ? callback.hit->owner->component : nullptr;
    return hit;
}

// Bullet's vehicle code calls this once per wheel, in wheel order, and takes null as a wheel in
// the air. `next_` supplies the wheel's index, so it must be 0 when a round of wheels begins.
void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    // Advanced before the ray is cast, so a wheel that misses still uses up its index and later
    // wheels keep theirs.
    const std::size_t wheel = next_++;
    WheelRayCallback callback(impl_, *vehicle_.body, from, to);
    impl_.world.rayTest(from, to, callback);
    if (!callback.hasHit()) return nullptr;
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    // A miss has returned by now and leaves this wheel's entry as it was.
    if (wheel < vehicle_.wheelGround.size()) vehicle_.wheelGround[wheel] = callback.hit;
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
}

}  // namespace engine
