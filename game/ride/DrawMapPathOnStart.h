#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavPath.h"

namespace engine {
class LineRenderer;
class NavMeshAgent;
class SceneObject;
}  // namespace engine

namespace game {

// A route line drawn from this fixed object over the walkable area to `trans`.
class DrawMapPathOnStart : public engine::Behaviour {
public:
    engine::NavPath path;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::NavMeshAgent> agent;
    int RoadArea = 0;
    bool DrawPath = false;  // redraw every frame
    engine::NavHit hit;
    engine::Ref<engine::SceneObject> trans;

    // Draws the line once to `TargetPos`, which becomes the target, and logs the corner count.
    void SetDestinationAtFirst(engine::SceneObject& TargetPos);

protected:
    void Update() override;

private:
    void Draw(engine::SceneObject& target);
};

}  // namespace game
