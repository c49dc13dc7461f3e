#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace packages::traffic {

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

}  // namespace packages::traffic
