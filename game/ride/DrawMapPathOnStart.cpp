/*
 * Draws a route over the walkable area from this object to a target, each frame while DrawPath is
 * set or once on request. Both ways go through Draw, which needs a walkable spot within 2 units of
 * this object.
 */
#include "game/ride/DrawMapPathOnStart.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/LineRenderer.h"

namespace game {

void DrawMapPathOnStart::Update() {
    if (DrawPath && trans) Draw(*trans);
}

void DrawMapPathOnStart::Draw(engine::SceneObject& target) {
    RoadArea = engine::NavMesh::AreaMask("Walkable");
    engine::NavMesh& nav = engine::NavMesh::Current();
    const engine::Vec3 from = Object().transform.Position();
    auto found = nav.SamplePosition(from, 2.0f, RoadArea);
    // Off the walkable area the line keeps what it showed.
    if (!found) return;
    hit = *found;
    if (agent) path = agent->Path();
    nav.CalculatePath(from, target.transform.Position(), RoadArea, path);
    if (line) line->SetPositions(path.corners);
}

void DrawMapPathOnStart::SetDestinationAtFirst(engine::SceneObject& TargetPos) {
    Draw(TargetPos);
    trans = TargetPos;
    // Draw leaves `path` alone when it finds no walkable spot, so the count logged may belong to
    // an earlier route.
    engine::Log::Info("DrawMapPathOnStart",
                      "Target Name : " + TargetPos.Name() + " Corners" + std::to_string(path.CornerCount()));
}

}  // namespace game
