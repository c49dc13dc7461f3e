#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class NavMeshAgent;
}

namespace packages::traffic {

// A pedestrian that walks the "Walkable" area of the navigation mesh from one random point
// to the next, `minLeg` to `walkRadius` metres apart, resting `restSeconds` in between.
// Roads are not walkable, so it crosses them only where content laid walkable crossing
// strips over them. It sets its agent's area mask to "Walkable" before its first frame.
class PedestrianWalker : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;  // none: the agent on the same object
    float walkRadius = 40.0f;                 // metres
    float minLeg = 10.0f;                     // metres
    float restSeconds = 1.0f;                 // game seconds at each point reached
    float retrySeconds = 0.5f;                // game seconds before trying again when no point was found

    // Picks the next point and walks there; false when no walkable point was found nearby.
    bool PickDestination();

    void Start() override;
    void Update() override;

protected:
    void OnEnable() override;

private:
    float waitSeconds_ = 0.0f;
};

}  // namespace packages::traffic
