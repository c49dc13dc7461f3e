#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

// The traffic and pedestrian system as the game uses it: the manager that knows the
// player and the live counts, and the pedestrian walker components. The full system
// (spawning, traffic cars, junctions) replaces this without changing these interfaces.
namespace packages::traffic {

// The system's manager: the player it spawns and culls around, and its live counts.
class TrafficManager : public engine::Behaviour {
public:
    inline static engine::Ref<TrafficManager> instance;

    // The player followed; when empty, the first active object tagged `playerTag` is taken.
    engine::Ref<engine::SceneObject> player;
    std::string playerTag = "Player";

    // The player's world position, metres; none while no player is followed.
    std::optional<engine::Vec3> PlayerPosition() {
        if (!player) player = engine::Runtime::Current().FindWithTag(playerTag);
        if (!player) return std::nullopt;
        return player->transform.Position();
    }

    int LivePedestrians() const { return livePedestrians_; }
    int LiveVehicles() const { return liveVehicles_; }
    // Counts one more live pedestrian or vehicle.
    void AddPedestrian() { ++livePedestrians_; }
    void AddVehicle() { ++liveVehicles_; }
    // Counts one fewer; the counts never go below 0.
    void RemovePedestrian() { livePedestrians_ = std::max(0, livePedestrians_ - 1); }
    void RemoveVehicle() { liveVehicles_ = std::max(0, liveVehicles_ - 1); }

protected:
    void OnCreate() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance.Get() == this) instance.Reset();
    }

private:
    int livePedestrians_ = 0;
    int liveVehicles_ = 0;
};

// The path-following character controller of a pedestrian: walks its path agent to
// `target`, or, with none, from one random walkable point nearby to the next.
class CharacterPathFollower : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;  // none: the agent on the same object
    engine::Ref<engine::SceneObject> target;
    float wanderRadius = 25.0f;  // metres

    void Update() override {
        if (!agent) agent = GetComponent<engine::NavMeshAgent>();
        if (!agent || !agent->IsActiveAndEnabled()) return;
        if (target) {
            agent->SetDestination(target->transform.Position());
            return;
        }
        if (agent->HasPath() && !agent->HasArrived()) return;
        // A few tries per frame: a random point may fall off the walkable areas.
        engine::Runtime& rt = engine::Runtime::Current();
        const engine::Vec3 here = ObjectTransform().Position();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const engine::Vec3 offset(rt.random.Range(-wanderRadius, wanderRadius), 0.0f,
                                      rt.random.Range(-wanderRadius, wanderRadius));
            auto hit = engine::NavMesh::Current().SamplePosition(here + offset, 4.0f, agent->AreaMask());
            if (hit && agent->SetDestination(hit->position)) return;
        }
    }
};

// The third-person character mover of a pedestrian: plays the walk animation while the
// character moves.
class ThirdPersonMover : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;    // none: the one on this object or below
    engine::Ref<engine::NavMeshAgent> agent;   // none: the agent on the same object
    float walkThreshold = 0.1f;                // metres per second

    void Update() override {
        if (!animator) animator = Object().GetComponentInChildren<engine::Animator>(true);
        if (!agent) agent = GetComponent<engine::NavMeshAgent>();
        if (!animator || !agent) return;
        animator->SetBool("walk", glm::length(agent->Velocity()) > walkThreshold);
    }
};

}  // namespace packages::traffic
