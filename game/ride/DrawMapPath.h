#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavPath.h"

namespace engine {
class LineRenderer;
class NavMeshAgent;
class SceneObject;
}  // namespace engine

namespace game {

// The route line on the player's vehicle, leading to Target over the roads.
class DrawMapPath : public engine::Behaviour {
public:
    engine::NavPath path;
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::NavHit hit;
    int RoadArea = 0;
    std::vector<engine::Vec3> aa;  // fallback points, world metres
    int totalPositions = 0;
    float waitTime = 2.0f;  // frames between recomputations
    float counter = 0.0f;

    inline static engine::Ref<DrawMapPath> _instance;

    // The target becomes this component's own object, so the line collapses.
    void ResetTarget();
    // Draws the line once from `from`'s position to Target over the current RoadArea.
    void SetDestinationAtFirst(engine::SceneObject& from);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void Recompute();
    void ShowCorners();
};

}  // namespace game
