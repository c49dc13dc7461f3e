// One physics step of the same world through engine/physics and through bare Bullet:
// 200 dynamic bodies resting on a ground (kept awake), 20 raycast vehicles driving in
// circles, and 100 static trigger volumes laid over the bodies. The engine side also
// takes in transforms, writes poses back and delivers the trigger and contact events.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vec3;

// A step is 1/50 s, so the 100 warm-up steps give each world 2 simulated seconds to settle in its
// constructor, before any timing.
constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
constexpr int kBodies = 200;
constexpr int kVehicles = 20;
constexpr int kTriggersPerSide = 10;  // 100 volumes

// The world's layout, shared by both sides.
Vec3 BodyPosition(int i) {
    // Twenty columns by ten rows, 4 m apart: body 25 is column 5, row 1, so x = -38 + 20 = -18 and
    // z = -18 + 4 = -14. Height 0.5 sets a body of half-height 0.5 exactly on the ground, whose
    // top is at y = 0.
    return Vec3(-38.0f + 4.0f * static_cast<float>(i % 20), 0.5f, -18.0f + 4.0f * static_cast<float>(i / 20));
}
bool BodyIsBall(int i) { return i % 2 == 1; }
Vec3 TriggerPosition(int i) {
    // Volumes 6 m wide stand every 8 m, and the body grid is offset so that each body starts
    // wholly inside one of them: x = -38 and x = -34 both fall in the volume from -39 to -33.
    // Changing either spacing changes the number of overlaps.
    return Vec3(-36.0f + 8.0f * static_cast<float>(i % kTriggersPerSide), 1.0f,
                -36.0f + 8.0f * static_cast<float>(i / kTriggersPerSide));
}
const Vec3 kTriggerSize(6.0f, 4.0f, 6.0f);
// Clear of the bodies and volumes. With a 2.8 m wheelbase and 0.25 rad of steering a car turns in
// a radius of about 11 m if its wheels do not slip, so 40 m keeps neighbours apart.
Vec3 VehiclePosition(int i) { return Vec3(-400.0f + 40.0f * static_cast<float>(i), 1.0f, -150.0f); }
const Vec3 kChassisSize(1.6f, 0.6f, 3.6f);
constexpr float kChassisMass = 800.0f;
const Vec3 kWheels[4] = {Vec3(-0.8f, -0.2f, 1.4f), Vec3(0.8f, -0.2f, 1.4f), Vec3(-0.8f, -0.2f, -1.4f),
                         Vec3(0.8f, -0.2f, -1.4f)};
constexpr float kWheelRadius = 0.35f;
constexpr float kEngineForce = 1500.0f;
constexpr float kSteering = 0.25f;

// ---- Through the engine ----

// Counts what a body hears, so that delivery does real work.
class Counter : public engine::Behaviour {
public:
    void OnTriggerStay(engine::Collider&) override { ++stays; }
    void OnContactBegin(const engine::Contact&) override { ++contacts; }
    int stays = 0;
    int contacts = 0;
};

class EngineWorld {
public:
    EngineWorld() {
        engine::Log::SetEcho(false);
        // SceneObject::Create and PhysicsWorld::Current are static calls that are handed no
        // runtime, so it is made before either is used.
        runtime_ = std::make_unique<engine::Runtime>();
        engine::SceneObject& ground = engine::SceneObject::Create("Ground");
        ground.transform.SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(1000.0f, 1.0f, 1000.0f)});
        for (int i = 0; i < kTriggersPerSide * kTriggersPerSide; ++i) {
            engine::SceneObject& zone = engine::SceneObject::Create("Zone");
            zone.transform.SetPosition(TriggerPosition(i));
            zone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = kTriggerSize, .isTrigger = true});
        }
        for (int i = 0; i < kBodies; ++i) {
            engine::SceneObject& o = engine::SceneObject::Create("Crate");
            o.transform.SetPosition(BodyPosition(i));
            if (BodyIsBall(i))
                o.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 0.5f});
            else
                o.AddComponent<engine::BoxCollider>();
            // Zero angular drag and no sleeping mirror setDamping and DISABLE_DEACTIVATION on the
            // bare side; change them together, or the two worlds do different work.
            o.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 10.0f, .angularDrag = 0.0f, .canSleep = false});
            o.AddComponent<Counter>();
        }
        for (int i = 0; i < kVehicles; ++i) {
            engine::SceneObject& o = engine::SceneObject::Create("Car");
            o.transform.SetPosition(VehiclePosition(i));
            o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = kChassisSize});
            o.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = kChassisMass, .angularDrag = 0.0f});
            auto& car = o.AddComponent<engine::RaycastVehicle>();
            for (int w = 0; w < 4; ++w) {
                const bool front = kWheels[w].z > 0.0f;
                car.AddWheel(
                    engine::WheelDesc{.connectionPoint = kWheels[w], .radius = kWheelRadius, .steered = front});
                car.SetEngineForce(w, front ? 0.0f : kEngineForce);
                car.SetSteering(w, front ? kSteering : 0.0f);
            }
        }
        world_ = &engine::PhysicsWorld::Current();
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    // Calls the physics world directly instead of running a whole runtime frame, which keeps the
    // rest of the frame out of the timing.
    void Step() { world_->OnSimulate(kStep); }
    // Trigger stays heard by the bodies so far, and how far the first car has gone round.
    int Stays() const {
        int n = 0;
        for (const Counter* c : runtime_->FindObjectsOfType<Counter>()) n += c->stays;
        return n;
    }

private:
    std::unique_ptr<engine::Runtime> runtime_;
    engine::PhysicsWorld* world_ = nullptr;
};

// ---- Bare Bullet ----

class BareWorld {
public:
    BareWorld() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        groundShape_ = std::make_unique<btBoxShape>(btVector3(500.0f, 0.5f, 500.0f));
        AddStatic(*groundShape_, Vec3(0.0f, -0.5f, 0.0f), false);
        triggerShape_ = std::make_unique<btBoxShape>(btVector3(kTriggerSize.x, kTriggerSize.y, kTriggerSize.z) * 0.5f);
        for (int i = 0; i < kTriggersPerSide * kTriggersPerSide; ++i)
            AddStatic(*triggerShape_, TriggerPosition(i), true);
        boxShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        ballShape_ = std::make_unique<btSphereShape>(0.5f);
        for (int i = 0; i < kBodies; ++i) {
            btRigidBody& b = AddBody(BodyIsBall(i) ? *ballShape_ : *boxShape_, 10.0f, BodyPosition(i));
            b.setDamping(0.0f, 0.0f);
        }
        chassisShape_ = std::make_unique<btBoxShape>(btVector3(kChassisSize.x, kChassisSize.y, kChassisSize.z) * 0.5f);
        raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
        for (int i = 0; i < kVehicles; ++i) {
            btRigidBody& chassis = AddBody(*chassisShape_, kChassisMass, VehiclePosition(i));
            chassis.setDamping(0.0f, 0.0f);
            btRaycastVehicle::btVehicleTuning tuning;
            // For a stiffness of 20, critical damping is 2 * sqrt(20), about 8.9, so 4.4 in
            // compression is roughly half of it and 2.3 in rebound a quarter. The engine side
            // leaves these to WheelDesc's defaults, so the cars match only while those agree.
            tuning.m_suspensionStiffness = 20.0f;
            tuning.m_suspensionCompression = 4.4f;
            tuning.m_suspensionDamping = 2.3f;
            tuning.m_frictionSlip = 10.5f;
            tuning.m_maxSuspensionTravelCm = 50.0f;
            tuning.m_maxSuspensionForce = 6000.0f;
            auto car = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
            car->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const bool front = kWheels[w].z > 0.0f;
                const Vec3 p = kWheels[w];
                // The wheel ray is rest length plus radius, 0.3 + 0.35 = 0.65 m, and starts at 1.0
                // - 0.2 = 0.8 m, so a new car hangs 0.15 m short of the ground and drops during
                // the warm-up. The next addWheel may move the wheel array, so the reference is
                // used only within this pass.
                btWheelInfo& info = car->addWheel(btVector3(p.x, p.y, p.z), btVector3(0.0f, -1.0f, 0.0f),
                                                  btVector3(-1.0f, 0.0f, 0.0f), 0.3f, kWheelRadius, tuning, front);
                info.m_rollInfluence = 0.1f;
                // Bullet takes the value first and the wheel second, the reverse of the engine's
                // SetEngineForce; swapped arguments would still compile.
                car->applyEngineForce(front ? 0.0f : kEngineForce, w);
                car->setSteeringValue(front ? kSteering : 0.0f, w);
            }
            // As an action the vehicle is updated inside stepSimulation, so Step covers it too.
            // The world keeps a raw pointer; vehicles_ owns the car.
            world_.addAction(car.get());
            vehicles_.push_back(std::move(car));
        }
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    ~BareWorld() {
        // The world is declared before the vehicles and bodies, so it is destroyed after them. A
        // body still registered by then would be a dangling pointer that the world's destructor
        // walks over.
        for (auto& car : vehicles_) world_.removeAction(car.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // Zero substeps makes Bullet advance by one step of exactly the given length, with no time
    // accumulator, so each call does the same amount of stepping.
    void Step() { world_.stepSimulation(kStep, 0, kStep); }
    // Touching pairs after the last step (trigger overlaps included).
    int TouchingPairs() {
        // A manifold can exist for a pair whose bounding boxes overlap without touching, so only
        // those with a contact point count.
        int n = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
            n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
        return n;
    }

private:
    void AddStatic(btCollisionShape& shape, Vec3 at, bool trigger) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
        auto b = std::make_unique<btRigidBody>(info);
        // Set before the body is added, since addRigidBody builds the broadphase entry from this
        // pose.
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        if (trigger) {
            // Or-ing keeps the static flag that zero mass has set. Contacts with the volume are
            // still found, but the solver does not push on them.
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            b->forceActivationState(DISABLE_DEACTIVATION);
        }
        world_.addRigidBody(b.get());
        bodies_.push_back(std::move(b));
    }
    btRigidBody& AddBody(btCollisionShape& shape, float mass, Vec3 at) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        // Left at zero, the inertia would mean a body that cannot be turned. A 10 kg box with 1 m
        // sides gets 10 / 12 * (1 + 1), about 1.67, on each axis.
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        b->forceActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(b.get());
        bodies_.push_back(std::move(b));
        return *bodies_.back();
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::unique_ptr<btCollisionShape> groundShape_, triggerShape_, boxShape_, ballShape_, chassisShape_;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void PhysicsStepEngine(benchmark::State& state) {
    EngineWorld world;
    // The library may call this function several times while it settles on an iteration count,
    // each time with a fresh world. The total already holds the warm-up's stays, so this reading
    // is subtracted to keep them out of the average.
    const int before = world.Stays();
    for (auto _ : state) world.Step();
    const double stays = static_cast<double>(world.Stays() - before) / static_cast<double>(state.iterations());
    state.counters["stays/step"] = stays;
    if (!(stays > 0.0)) state.SkipWithError("no trigger heard a body");
}

void PhysicsStepBare(benchmark::State& state) {
    BareWorld world;
    for (auto _ : state) world.Step();
    const int touching = world.TouchingPairs();
    state.counters["touching"] = touching;
    if (touching == 0) state.SkipWithError("nothing touches");
}

BENCHMARK(PhysicsStepEngine)->Name("PhysicsStep/engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsStepBare)->Name("PhysicsStep/bare")->Unit(benchmark::kMicrosecond);

}  // namespace
