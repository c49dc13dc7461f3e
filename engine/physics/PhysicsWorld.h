#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/math/Glm.h"
#include "engine/math/Ray.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class RaycastVehicle;
class Rigidbody;
class SceneObject;

// One bit per layer (bit n for layer n).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// Whether a query meets trigger colliders.
enum class TriggerQuery { Hit, Ignore };

// The rigid-body simulation of a runtime (over Bullet), reached through
// Runtime::Current().System<PhysicsWorld>() or PhysicsWorld::Current(). Each physics step
// it takes in what game code changed (transforms, layers, components switched on and off),
// runs one simulation step of exactly the step's length, writes dynamic bodies back to
// their transforms and then reports, in this order: trigger enters, trigger stays, trigger
// exits, contact begins. A pair reports when at least one side is a trigger and at least
// one side has a body (kinematic included), or, for two solid colliders, when at least one
// side is a dynamic body. A pair enters in the step its touch begins and stays in every
// later step while it lasts; each pair of colliders reports on its own, so a body with two
// colliders in a zone hears two enters. A pair that stops because one side was disabled, deactivated or
// destroyed reports no exit; when that side comes back while overlapping, it enters anew.
// Each event goes to every enabled behaviour on the collider's object and, when the
// collider moves with a body on a parent, also on the body's object. Solid colliders that
// move with a body collide on the layer of the body's object.
class PhysicsWorld : public RuntimeSystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current runtime's world, made on first use.
    static PhysicsWorld& Current();

    void OnSimulate(float stepSeconds) override;

    // Metres per second squared; 9.81 down unless changed.
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    // Whether colliders on layers a and b (0 to 31) meet; every pair does at first.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // The nearest collider on the layers of `mask` along the ray within `maxDistance` metres,
    // with transforms moved since the last step taken in first. A collider that holds the
    // origin is not met, nor are colliders on `ignore` or below it. A zero-length direction or
    // a negative distance writes one log line and meets nothing.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                      LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Hit,
                                      const SceneObject* ignore = nullptr);
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfiniteDistance,
                                      LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Hit,
                                      const SceneObject* ignore = nullptr);

    // The first collider on the layers of `mask` that a sphere of `radius` metres meets when its
    // centre moves from `origin` along `direction` for up to `maxDistance` metres. The hit's
    // distance is how far the centre got, its point where the sphere touched. A collider the
    // sphere already overlaps at `origin` is met at distance 0. Colliders on `ignore` or below it
    // are left out. A radius not above 0, a zero-length direction or a negative distance writes
    // one log line and meets nothing.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance = kInfiniteDistance, LayerMask mask = kAllLayers,
                                         TriggerQuery triggers = TriggerQuery::Hit,
                                         const SceneObject* ignore = nullptr);
    // Every collider on the layers of `mask` that overlaps the sphere, each once, with
    // transforms moved since the last step taken in first. Colliders on `ignore` or below it are
    // left out. A radius not above 0 writes one log line and finds nothing.
    std::vector<Ref<Collider>> OverlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                                             TriggerQuery triggers = TriggerQuery::Hit,
                                             const SceneObject* ignore = nullptr);

    // Takes in transform and component changes now instead of at the next step.
    void SyncTransforms();

    // Bodies and colliders taking part in the simulation.
    int BodyCount() const;
    int ColliderCount() const;
    std::uint64_t StepCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class MeshCollider;
    friend class Rigidbody;
    friend class RaycastVehicle;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
