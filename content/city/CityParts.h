#pragma once

// Inside content/city only: the pieces BuildCity puts together.

#include <memory>

#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CityLook.h"
#include "content/city/MeshBatch.h"
#include "engine/math/Glm.h"
#include "engine/render/Mesh.h"

namespace engine {
class BoxCollider;
class SceneObject;
}  // namespace engine

namespace content::city_detail {

struct CityBuildContext {
    const CityLayout& layout;
    CityLook look;
    CityMaterials materials;
    MeshBatch batch;
    engine::SceneObject& root;
    engine::SceneObject& staticColliders;  // the holders of the scenery's static boxes, by kind
    engine::SceneObject* colliderGroup = nullptr;  // the holder new static boxes go to
    std::shared_ptr<engine::Mesh> roadNav = std::make_shared<engine::Mesh>();
    std::shared_ptr<engine::Mesh> walkNav = std::make_shared<engine::Mesh>();
    std::shared_ptr<engine::Mesh> obstacleNav = std::make_shared<engine::Mesh>();
    std::shared_ptr<engine::Mesh> crossingNav = std::make_shared<engine::Mesh>();  // zebra crossings

    bool Night() const { return look == CityLook::Night; }
};

// A frame turned by a multiple of 90 degrees, so boxes in it stay axis-aligned in the world.
struct GridFrame {
    engine::Vec3 origin{0.0f};
    float yaw = 0.0f;

    engine::Vec3 Point(engine::Vec3 local) const;
    engine::Vec3 Size(engine::Vec3 localSize) const;
};

// New static boxes go to the holder called `name` (one per kind of scenery, for a readable tree).
void UseColliderGroup(CityBuildContext& c, const char* name);
// A static box collider on the current holder; centre and size in world metres.
engine::BoxCollider& AddStaticBox(CityBuildContext& c, engine::Vec3 centre, engine::Vec3 size);
// A box seen and collided with: batched under `material`, collider on the holder.
void AddSolidBox(CityBuildContext& c, const engine::MaterialRef& material, engine::Vec3 centre, engine::Vec3 size);
// A flat quad facing up at height `y`, for a navigation source.
void AddNavQuad(engine::Mesh& mesh, const GroundRect& rect, float y);
// A box of navigation geometry (an obstacle), world metres.
void AddNavBox(engine::Mesh& mesh, engine::Vec3 centre, engine::Vec3 size);

// Ground, walls, roads and their markings, blocks and kerbs, and the road and sidewalk navigation.
void BuildStreets(CityBuildContext& c);
// The canal's floor, walls, water and water volumes, and the bridges over it.
void BuildCanal(CityBuildContext& c);
// Buildings with roofs and window bands, parks and trees, street lamps.
void BuildScenery(CityBuildContext& c);
// Barriers on side streets and the service and gas stations with their volumes and map icons.
void BuildStationsAndHurdles(CityBuildContext& c, CityObjects& out);
// Pick-up zones, drop points, start points, fixed customer points, mission and driving-test
// layouts and the signals' root.
void BuildPlaces(CityBuildContext& c, CityObjects& out);
// The mission layouts (a start, customer points, then their drop points) and the driving-test
// layouts (a start, cones, checkpoints, the finish); the first child of each is its start.
void BuildCourses(CityBuildContext& c, CityObjects& out);

}  // namespace content::city_detail
