#pragma once

// Inside engine/physics only: the Bullet side of the world. Nothing outside this folder
// includes it, so Bullet's headers stay behind the module.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// Removes a record from a dense list by moving the last one into its slot.
template <typename T>
void SwapRemove(std::vector<std::unique_ptr<T>>& records, T& record) {
    const std::size_t slot = record.slot;
    if (slot + 1 != records.size()) {
        records[slot] = std::move(records.back());
        records[slot]->slot = slot;
    }
    records.pop_back();
}

inline btTransform MakeTransform(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// What a Bullet collision object stands for, kept in its user index.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// Where a collider's shape lives in Bullet.
enum class Placement : std::uint8_t {
    None,      // not built (waiting, or its shape is unusable)
    Direct,    // it is its body's whole shape
    Child,     // a child of its body's compound shape
    Separate,  // its own collision object (static colliders, triggers, concave meshes)
};

struct BodyRecord;
struct VehicleRecord;

// Triangle data shared by every collider that uses the same mesh.
struct SharedMesh {
    MeshRef source;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ColliderRecord {
    Collider* component = nullptr;
    std::uint32_t id = 0;
    BodyRecord* owner = nullptr;
    Placement placement = Placement::None;
    int childIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<SharedMesh> mesh;
    std::unique_ptr<btRigidBody> object;  // Separate only
    bool trigger = false;
    bool concave = false;
    bool onOwnerObject = false;
    int layer = 0;
    Vec3 scale{1.0f};
    // Separate static colliders: the world pose last given to Bullet.
    Vec3 worldPosition{0.0f};
    Quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Colliders with an owner: the shape's pose in the owner object's frame.
    Vec3 relPosition{0.0f};
    Quat relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<const Transform*> chain;  // parents when ownership was last decided
    // The transform's version when its chain and scale, and (static colliders) its pose,
    // were last found unchanged: while it holds, neither needs reading again.
    std::uint64_t chainVersion = 0;
    std::uint64_t poseVersion = 0;
    bool ownerQueued = false;
    bool buildQueued = false;
    std::size_t slot = 0;  // index in Impl::colliders
};

struct BodyRecord {
    Rigidbody* component = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;     // in the body's shape, by id
    std::vector<ColliderRecord*> followers;  // separate objects that move with it
    bool inWorld = false;
    bool rebuildQueued = false;
    bool kinematic = false;  // as built
    int layer = 0;
    Vec3 comOffset{0.0f};  // as built
    Vec3 position{0.0f};   // object pose last taken in or written back
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 preLinear{0.0f};  // velocities just before the step
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    bool writeBack = false;
    Vec3 startLinear{0.0f};  // for a body not built yet
    Vec3 startAngular{0.0f};
    VehicleRecord* vehicle = nullptr;
    std::size_t slot = 0;  // index in Impl::bodies
};

// Casts a vehicle's wheel rays against what the chassis may stand on, and remembers, wheel
// by wheel, which collider each ray met (Bullet keeps only that something was met).
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsWorld::Impl& impl, VehicleRecord& vehicle) : impl_(impl), vehicle_(vehicle) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    // Bullet casts the wheels in order, once per step.
    void BeginStep() { next_ = 0; }

private:
    PhysicsWorld::Impl& impl_;
    VehicleRecord& vehicle_;
    std::size_t next_ = 0;
};

struct VehicleRecord {
    RaycastVehicle* component = nullptr;
    BodyRecord* body = nullptr;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool inWorld = false;
    bool queued = false;
    bool missingBodyLogged = false;
    Vec3 comOffset{0.0f};                      // of the body when the wheels were placed
    std::vector<ColliderRecord*> wheelGround;  // filled by the raycaster, wheel by wheel
    std::size_t slot = 0;                      // index in Impl::vehicles
};

// A touching pair this step.
struct PairHit {
    std::uint64_t key = 0;
    ColliderRecord* a = nullptr;  // lower id
    ColliderRecord* b = nullptr;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;
    bool aIsBody0 = true;
};

// A pair remembered from the last step.
struct PairState {
    std::uint64_t key = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    bool trigger = false;
};

enum class EventKind : std::uint8_t { Enter, Stay, Exit, ContactBegin };

struct PhysicsEvent {
    EventKind kind = EventKind::Enter;
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    Contact forA;  // contact begins only
    Contact forB;
};

// Which of its records a Bullet collision object belongs to.
struct ObjectSide {
    BodyRecord* body = nullptr;          // the body it moves with (none for static colliders)
    ColliderRecord* collider = nullptr;  // set for separate collider objects
};

// Bullet's world, refreshing fewer bounding boxes each step: a static or kinematic object
// only when something set it since its last refresh (its update revision moved), and an
// object with an empty shape (a body whose colliders all ride as objects of their own)
// never, as it meets nothing. Moving ones, by the simulation, refresh while awake.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    PhysicsWorld::Impl& impl_;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(Runtime& rt);
    ~Impl();

    // ---- Registration (components call these from OnEnable / OnDisable) ----
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodySettingsChanged(physics_detail::BodyRecord& b);
    void BodyStructureChanged(physics_detail::BodyRecord& b);
    void AddVehicle(RaycastVehicle& v);
    void RemoveVehicle(RaycastVehicle& v);
    void VehicleWheelAdded(physics_detail::VehicleRecord& v, int wheel);

    // ---- Structure ----
    void Flush();
    bool Dirty() const {
        return !ownerQueue.empty() || !buildQueue.empty() || !rebuildQueue.empty() || !vehicleQueue.empty();
    }
    void QueueOwner(physics_detail::ColliderRecord& c);
    void QueueBuild(physics_detail::ColliderRecord& c);
    void QueueRebuild(physics_detail::BodyRecord& b);
    void QueueVehicle(physics_detail::VehicleRecord& v);
    void ReOwn(physics_detail::ColliderRecord& c);
    void BuildCollider(physics_detail::ColliderRecord& c);
    void Unplace(physics_detail::ColliderRecord& c);
    void RebuildBody(physics_detail::BodyRecord& b);
    void TakeBodyOut(physics_detail::BodyRecord& b);
    void BuildVehicle(physics_detail::VehicleRecord& v);
    void DropVehicle(physics_detail::VehicleRecord& v);
    void UpdateVehicleAction(physics_detail::VehicleRecord& v);
    bool MakeShape(physics_detail::ColliderRecord& c);
    std::shared_ptr<physics_detail::SharedMesh> ShareMesh(const MeshRef& mesh, std::string& problem);
    void ApplySettings(physics_detail::BodyRecord& b);
    void ReAdd(btRigidBody& object);
    physics_detail::BodyRecord* FindOwner(const Collider& c) const;

    // ---- Poses ----
    // Takes in what game code changed and pushes poses into Bullet; `step` > 0 also
    // hands the vehicles their controls for a step of that length.
    void Sync(float step);
    void DetectChanges();
    void PushPoses();
    void PullPoses();
    void Teleport(physics_detail::BodyRecord& b, Vec3 position, Quat rotation);
    btTransform BodyCom(const physics_detail::BodyRecord& b, Vec3 position, Quat rotation) const;
    void ComputeRelative(physics_detail::ColliderRecord& c, Vec3 ownerPosition, Quat ownerRotation, Vec3& relPosition,
                         Quat& relRotation) const;
    void ApplyVehicleControls(float step);

    // ---- Pairs and events ----
    physics_detail::ObjectSide Side(const btCollisionObject* o) const;
    physics_detail::ColliderRecord* ColliderOf(const btCollisionObject* o, int childIndex) const;
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    void CollectPairs();
    void MakeEvents();
    void Deliver();
    void DeliverOne(const physics_detail::PhysicsEvent& e);
    template <typename Call>
    void DeliverTo(const Ref<Collider>& self, std::uint32_t selfId, const Ref<Collider>& other, std::uint32_t otherId,
                   Call&& call);
    bool Live(const Ref<Collider>& ref, std::uint32_t id) const;
    void FillContact(const physics_detail::PairHit& hit, bool forA, Contact& out) const;

    std::optional<RaycastHit> RayTest(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                      TriggerQuery triggers, const SceneObject* ignore);
    std::optional<RaycastHit> SphereTest(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         LayerMask mask, TriggerQuery triggers, const SceneObject* ignore);
    std::vector<physics_detail::ColliderRecord*> SphereOverlaps(Vec3 centre, float radius, LayerMask mask,
                                                                TriggerQuery triggers, const SceneObject* ignore,
                                                                bool firstOnly);

    Runtime& runtime;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::OverlapFilter filter{*this};
    btEmptyShape emptyShape;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMasks{};

    std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;
    std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<physics_detail::VehicleRecord>> vehicles;
    std::vector<physics_detail::ColliderRecord*> ownerQueue;
    std::vector<physics_detail::ColliderRecord*> buildQueue;
    std::vector<physics_detail::BodyRecord*> rebuildQueue;
    std::vector<physics_detail::VehicleRecord*> vehicleQueue;
    std::map<const Mesh*, std::weak_ptr<physics_detail::SharedMesh>> meshes;
    std::uint32_t nextId = 1;
    std::uint64_t steps = 0;

    std::vector<physics_detail::PairHit> currentPairs;
    std::vector<physics_detail::PairState> previousPairs;
    std::vector<physics_detail::PairState> nextPairs;
    std::vector<physics_detail::PhysicsEvent> events;
    std::vector<Ref<Behaviour>> targets;
    std::vector<std::pair<int, physics_detail::BodyRecord*>> writeOrder;
};

}  // namespace engine
