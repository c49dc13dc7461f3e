// One headless frame of the ride with its traffic live around the riding taxi, and the
// same bodies moved the same way through Bullet alone: the ratio is the engine's share.

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/RideSession.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

namespace {

using bench::kFrame;
using bench::kStep;
using bench::RideSession;
using engine::Quat;
using engine::Vec3;

constexpr int kFrames = 600;  // ten seconds of riding among the traffic

void RideFrameEngine(benchmark::State& state) {
    RideSession ride;
    if (!ride.Ready()) return state.SkipWithError("the ride did not start");
    float speed = 0.0f;
    for (auto _ : state) {
        // The autopilot is kept off the clock, so the timing holds the engine's frame alone. It
        // still has to run before each frame, which takes its inputs.
        state.PauseTiming();
        ride.Steer();
        state.ResumeTiming();
        ride.Runtime().Frame(kFrame);
        speed += RideSession::TaxiSpeed();
    }
    ride.Count(state);
    const float meanSpeed = speed / static_cast<float>(state.iterations());
    state.counters["meanSpeed"] = meanSpeed;
    // A standing taxi would time a different kind of frame, so a mean under 0.5 m/s fails the run;
    // the negated test also catches NaN.
    if (!(meanSpeed > 0.5f)) state.SkipWithError("the taxi did not ride");
}

// ---- The same bodies through Bullet alone ----

btTransform PoseOf(const engine::Collider& c) {
    const engine::Transform& t = c.ObjectTransform();
    // The centre goes through the whole object transform, scale included, while a btTransform
    // carries only rotation and position; Shapes::Make puts the scale into the shape instead.
    const Vec3 p = t.TransformPoint(c.Center());
    const Quat q = t.Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// Bullet shapes for the ride's colliders, scaled as their objects are.
class Shapes {
public:
    std::unique_ptr<btCollisionShape> Make(const engine::Collider& c) {
        const Vec3 s = glm::abs(c.ObjectTransform().LossyScale());
        const float widest = std::max({s.x, s.y, s.z});
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
            // A size of (2, 1, 4) at scale (1, 2, 0.5) gives half extents of (1, 1, 1).
            const Vec3 half = box->Size() * s * 0.5f;
            return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        }
        if (const auto* ball = dynamic_cast<const engine::SphereCollider*>(&c))
            return std::make_unique<btSphereShape>(ball->Radius() * widest);
        if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
            const float r = capsule->Radius() * widest;
            const int axis = std::clamp(capsule->Direction(), 0, 2);
            // Bullet measures a capsule's height between the centres of its caps. Height 2 with
            // radius 0.5 at scale 1 gives 2 - 1 = 1; a height under twice the radius is held at 0,
            // which leaves a ball. The direction is clamped first because it indexes s.
            const float h = std::max(0.0f, capsule->Height() * s[axis] - 2.0f * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        if (const auto* meshCollider = dynamic_cast<const engine::MeshCollider*>(&c)) {
            const engine::Mesh* mesh = meshCollider->Mesh().get();
            if (!mesh || mesh->TriangleCount() == 0) return nullptr;
            auto& triangles = meshes_.emplace_back(std::make_unique<Triangles>());
            for (Vec3 v : mesh->vertices) triangles->vertices.insert(triangles->vertices.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
            for (std::uint32_t i : mesh->indices) triangles->indices.push_back(static_cast<int>(i));
            // Bullet keeps pointers to these buffers and does not copy them, so the array is made
            // only once both vectors are full, and meshes_ has to outlive the shapes. The strides
            // are bytes per triangle and per vertex: 12 each with 4-byte ints and scalars.
            triangles->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->TriangleCount()), triangles->indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mesh->vertices.size()), triangles->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            return std::make_unique<btBvhTriangleMeshShape>(triangles->array.get(), true);
        }
        return nullptr;
    }

private:
    struct Triangles {
        std::vector<btScalar> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
    };
    std::vector<std::unique_ptr<Triangles>> meshes_;
};

// The ride's collision world rebuilt in bare Bullet, with what moves in the ride recorded
// step by step during ten engine seconds and played back here: kinematic objects for every
// collider that rides on a body (the taxi included), static ones for the rest.
class BareReplay : public engine::RuntimeSystem {
public:
    explicit BareReplay(engine::Runtime& runtime) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // The set of objects is fixed here: a collider that is inactive now, or created later, has
        // no counterpart in the replay.
        for (engine::Collider* c : runtime.FindObjectsOfType<engine::Collider>()) {
            if (!c->IsActiveAndEnabled()) continue;
            std::unique_ptr<btCollisionShape> shape = shapes_.Make(*c);
            if (!shape) continue;
            const bool moving = c->Object().GetComponentInParent<engine::Rigidbody>() != nullptr;
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
            auto object = std::make_unique<btRigidBody>(info);
            int flags = object->getCollisionFlags();
            if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (moving) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            object->setCollisionFlags(flags);
            // Bullet wants deactivation off for kinematic objects that are moved by hand, so that
            // they stay active while their poses are being set.
            if (moving || c->IsTrigger()) object->forceActivationState(DISABLE_DEACTIVATION);
            object->setWorldTransform(PoseOf(*c));
            world_.addRigidBody(object.get());
            if (moving) movers_.push_back({engine::Ref<engine::Collider>(*c), object.get(), true});
            objects_.push_back(std::move(object));
            ownedShapes_.push_back(std::move(shape));
        }
    }
    ~BareReplay() override {
        for (auto& o : objects_) world_.removeRigidBody(o.get());
    }

    // Records where every mover is after each engine step.
    void OnSimulate(float) override {
        // Each step appends one pose per mover, in the order of movers_, even for a collider that
        // is gone or switched off. That one gets an identity pose marked not live, so every step's
        // block has the same length and PlayFrame can find it by multiplication.
        for (const Mover& m : movers_) {
            const engine::Collider* c = m.collider.Get();
            const bool live = c && c->IsActiveAndEnabled();
            poses_.push_back({live ? PoseOf(*c) : btTransform::getIdentity(), live});
        }
        ++recordedSteps_;
    }
    // Stores the running total, not the frame's own steps. Entries 1, 1, 2 mean that frame 0 ran
    // step 0, frame 1 ran none and frame 2 ran step 1.
    void FrameRecorded() { stepsPerFrame_.push_back(recordedSteps_); }
    // The engine's run is over: its colliders are not read again.
    void StopRecording() {
        for (Mover& m : movers_) m.collider.Reset();
    }

    // Plays back the steps of recorded frame `frame`.
    void PlayFrame(std::size_t frame) {
        const int first = frame == 0 ? 0 : stepsPerFrame_[frame - 1];
        for (int step = first; step < stepsPerFrame_[frame]; ++step) {
            // With 3 movers, the block of step 2 starts at pose 6.
            const Pose* poses = &poses_[static_cast<std::size_t>(step) * movers_.size()];
            for (std::size_t i = 0; i < movers_.size(); ++i) {
                Mover& m = movers_[i];
                // Switched off in the ride: out of the world until it is back.
                if (poses[i].live != m.inWorld) {
                    // The inWorld flag carries over between calls, so when playback wraps round to
                    // frame 0 the movers whose state differs are put right here as well.
                    if (poses[i].live) world_.addRigidBody(m.object);
                    else world_.removeRigidBody(m.object);
                    m.inWorld = poses[i].live;
                }
                if (m.inWorld) m.object->setWorldTransform(poses[i].pose);
            }
            world_.stepSimulation(kStep, 0, kStep);
            ++playedSteps_;
        }
    }
    std::size_t Frames() const { return stepsPerFrame_.size(); }
    int Objects() const { return world_.getNumCollisionObjects(); }
    int Movers() const { return static_cast<int>(movers_.size()); }
    std::int64_t PlayedSteps() const { return playedSteps_; }

private:
    struct Mover {
        engine::Ref<engine::Collider> collider;
        btRigidBody* object;
        bool inWorld;
    };
    struct Pose {
        btTransform pose;
        bool live;
    };
    // Members are destroyed in reverse order: the bodies, then their shapes, then the mesh data
    // those shapes read, and the world after them. Hence the destructor takes the bodies out of
    // the world first.
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    Shapes shapes_;
    std::vector<std::unique_ptr<btCollisionShape>> ownedShapes_;
    std::vector<std::unique_ptr<btRigidBody>> objects_;
    std::vector<Mover> movers_;
    std::vector<Pose> poses_;
    std::vector<int> stepsPerFrame_;
    int recordedSteps_ = 0;
    std::int64_t playedSteps_ = 0;
};

void RideFrameBare(benchmark::State& state) {
    RideSession ride;
    if (!ride.Ready()) return state.SkipWithError("the ride did not start");
    BareReplay replay(ride.Runtime());
    // From here the runtime reports its steps to OnSimulate, and FrameRecorded closes each frame.
    // RemoveSystem has to come before StopRecording, since a step taken after the references are
    // reset would record every mover as gone.
    ride.Runtime().AddSystem(replay);
    for (int i = 0; i < kFrames; ++i) {
        ride.Ride();
        replay.FrameRecorded();
    }
    ride.Runtime().RemoveSystem(replay);
    replay.StopRecording();
    ride.Count(state);
    std::size_t frame = 0;
    // There are as many iterations as recorded frames, 600, so each is played once; the modulo
    // covers a longer run.
    for (auto _ : state) replay.PlayFrame(frame++ % replay.Frames());
    state.counters["objects"] = replay.Objects();
    state.counters["movers"] = replay.Movers();
    // Ten seconds hold 500 steps of 0.02 s, so expect around 500 / 600 = 0.83.
    state.counters["steps/frame"] = static_cast<double>(replay.PlayedSteps()) / static_cast<double>(state.iterations());
    if (replay.PlayedSteps() == 0 || replay.Movers() == 0) state.SkipWithError("nothing was played back");
}

BENCHMARK(RideFrameEngine)->Name("RideFrame/engine")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(RideFrameBare)->Name("RideFrame/bare")->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
