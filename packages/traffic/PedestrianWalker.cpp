/*
 * Sends an agent from one random walkable point to the next. Start prepares the agent; Update then
 * waits for the current path to end, counts down waitSeconds_ and calls PickDestination, whose
 * result chooses the next delay.
 */
#include "packages/traffic/PedestrianWalker.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace packages::traffic {

namespace {
constexpr int kTries = 4;  // random points tried per pick
}

// A walker switched back on picks its next point without serving out an old rest.
void PedestrianWalker::OnEnable() { waitSeconds_ = 0.0f; }

void PedestrianWalker::Start() {
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    if (agent) agent->SetAreaMask(engine::NavMesh::AreaMask("Walkable"));
}

bool PedestrianWalker::PickDestination() {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return false;
    engine::Runtime& rt = engine::Runtime::Current();
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int walkable = engine::NavMesh::AreaMask("Walkable");
    const engine::Vec3 here = ObjectTransform().Position();
    // Keeps the range in order when the radius is the smaller: minLeg 10 with walkRadius 6 gives
    // legs of exactly 6.
    const float low = std::min(minLeg, walkRadius);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const float angle = glm::radians(rt.random.Range(0.0f, 360.0f));
        const float radius = rt.random.Range(low, walkRadius);
        const engine::Vec3 guess = here + engine::Vec3(std::sin(angle), 0.0f, std::cos(angle)) * radius;
        auto hit = nav.SamplePosition(guess, 4.0f, walkable);
        if (hit && a->SetDestination(hit->position)) return true;
    }
    return false;
}

void PedestrianWalker::Update() {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->IsActiveAndEnabled()) return;
    if (a->HasPath() && !a->HasArrived()) return;
    waitSeconds_ -= engine::Time::DeltaTime();
    if (waitSeconds_ > 0.0f) return;
    // The rest is loaded at departure but counts down only after arrival, because Update returns
    // earlier while a path is unfinished.
    waitSeconds_ = PickDestination() ? restSeconds : retrySeconds;
}

}  // namespace packages::traffic
