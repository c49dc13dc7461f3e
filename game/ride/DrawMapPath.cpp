/*
 * Keeps a line over the roads from this object to Target. Update refreshes it by a frame counter,
 * and SetDestinationAtFirst draws it at once from another object. Both put a navigation path into
 * the shared `path` and hand its corners to the line.
 */
#include "game/ride/DrawMapPath.h"

#include <algorithm>
#include <span>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/LineRenderer.h"
#include "game/ride/GamePlayScript.h"

namespace game {

void DrawMapPath::OnCreate() { _instance = this; }

void DrawMapPath::Start() {
    if (GamePlayScript::_instance) line = GamePlayScript::_instance->line;
}

void DrawMapPath::ResetTarget() { Target = Object(); }

void DrawMapPath::Update() {
    // Counts frames: with waitTime 2 the values run 1, 2, 3, and only 3 passes the test, so the
    // path is recomputed every third frame.
    counter += 1.0f;
    if (!Target || counter <= waitTime) return;
    counter = 0.0f;
    Recompute();
}

void DrawMapPath::Recompute() {
    RoadArea = engine::NavMesh::AreaMask("Road");
    engine::NavMesh& nav = engine::NavMesh::Current();
    const engine::Vec3 from = Object().transform.Position();
    if (auto found = nav.SamplePosition(from, 2.0f, RoadArea)) {
        hit = *found;
        // The agent's path object is reused so its storage is not reallocated every time.
        if (agent) path = agent->Path();
        nav.CalculatePath(from, Target->transform.Position(), RoadArea, path);
        ShowCorners();
        return;
    }
    if (!line) return;
    // Keeps the span inside `aa`: a totalPositions of 5 with 3 points draws 3, and a negative one
    // draws none.
    const int count = std::clamp(totalPositions, 0, static_cast<int>(aa.size()));
    line->SetPositions(std::span<const engine::Vec3>(aa.data(), static_cast<std::size_t>(count)));
}

void DrawMapPath::SetDestinationAtFirst(engine::SceneObject& from) {
    if (!Target) return;
    if (agent) path = agent->Path();
    engine::NavMesh::Current().CalculatePath(from.transform.Position(), Target->transform.Position(), RoadArea, path);
    ShowCorners();
}

void DrawMapPath::ShowCorners() {
    if (line) line->SetPositions(path.corners);
}

}  // namespace game
