/*
 * Turns a CityLayout into scene objects, colliders and a navigation mesh, and finds those objects
 * again later. CityBuildSteps is the core: its first step runs MakeCity, whose builders share one
 * CityBuildContext that gathers drawn boxes and navigation triangles, and its later steps advance
 * the bake that MakeCity created. NavMeshBaker holds the same bake and hands it to the live mesh.
 * BuildCity runs the first step alone, while FindCity fills the same CityObjects record from
 * paths.
 */
#include "content/city/CityBuilder.h"

#include <cmath>
#include <string>

#include "content/city/CityParts.h"
#include "content/traffic/TrafficNetwork.h"
#include "content/traffic/TrafficSignals.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/ride/PointsController.h"

namespace content {

static_assert(kPickControllerLayer == game::PointsController::kLayer,
              "the city's layer matrix is made for the pick-up controller's layer");

namespace city_detail {

using engine::Vec3;

// Local z runs along the yaw and local x along the direction 90 degrees further on. Height is
// added unrotated, so a frame can turn but not tilt.
Vec3 GridFrame::Point(Vec3 local) const {
    const Vec3 forward = DirectionOf(yaw);
    const Vec3 right = DirectionOf(yaw + 90.0f);
    return origin + right * local.x + Vec3(0.0f, local.y, 0.0f) + forward * local.z;
}

// Swaps width and depth for a quarter turn, as the boxes stay aligned to the axes: at yaw 90 a
// size of (4, 2, 10) becomes (10, 2, 4), at 180 it is kept. The 0.5 threshold absorbs rounding in
// the sine; the result is exact only for multiples of 90 degrees.
Vec3 GridFrame::Size(Vec3 localSize) const {
    const bool turned = std::abs(std::sin(yaw * 3.14159265f / 180.0f)) > 0.5f;
    return turned ? Vec3(localSize.z, localSize.y, localSize.x) : localSize;
}

// Makes the named child of the static colliders the target of later AddStaticBox calls. A name
// used before gets its existing object back, so builders can share a group; the layer is set only
// on a new one.
void UseColliderGroup(CityBuildContext& c, const char* name) {
    if (engine::Transform* found = c.staticColliders.transform.Find(name)) {
        c.colliderGroup = &found->Object();
        return;
    }
    c.colliderGroup = &c.staticColliders.CreateChild(name);
    c.colliderGroup->SetLayer(kWorldLayer);
}

// The box is a component of the shared group object, so its place comes from the collider's centre
// and not from a transform of its own. Without a chosen group it goes to "Scenery", which then
// stays the current group.
engine::BoxCollider& AddStaticBox(CityBuildContext& c, Vec3 centre, Vec3 size) {
    if (!c.colliderGroup) UseColliderGroup(c, "Scenery");
    return c.colliderGroup->AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = size, .center = centre});
}

void AddSolidBox(CityBuildContext& c, const engine::MaterialRef& material, Vec3 centre, Vec3 size) {
    c.batch.AddBox(material, centre, size);
    AddStaticBox(c, centre, size);
}

// `base` is read before the vertices go in, so the indices point at this quad's own corners: in a
// mesh that already has 4 vertices they are 4, 5, 6 and 4, 6, 7.
void AddNavQuad(engine::Mesh& mesh, const GroundRect& rect, float y) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(),
                         {Vec3(rect.x0, y, rect.z0), Vec3(rect.x0, y, rect.z1), Vec3(rect.x1, y, rect.z1),
                          Vec3(rect.x1, y, rect.z0)});
    // Wound so that the face points up.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddNavBox(engine::Mesh& mesh, Vec3 centre, Vec3 size) {
    mesh.Append(*MeshBatch::UnitBox(), Placement(centre, 0.0f, size));
}

}  // namespace city_detail

namespace {

using city_detail::CityBuildContext;

constexpr float kNavCellSize = 0.5f;  // coarse enough to build a whole city behind the loading screen

// Puts the navigation mesh in place once every source of the city has registered: it sits
// last in the city, so its creation hook runs after all the others. The mesh was baked
// while the city loaded; it is built here only if its geometry changed since.
class NavMeshBaker : public engine::Behaviour {
public:
    // Shared with the bake steps of CityBuildSteps. MakeCity assigns it after AddComponent
    // returns; if it is null when the creation hook runs, the mesh is built on the spot.
    std::shared_ptr<engine::NavMeshBake> bake;

protected:
    void OnCreate() override {
        if (!bake) {
            engine::NavMesh::Current().Build();
        } else if (!engine::NavMesh::Current().Adopt(*bake)) {
            engine::Log::Info("city", "the navigation changed after it was baked; built again");
        }
        // Drops this component's share of the bake, which has no use once the mesh is in place;
        // the bake steps may still hold theirs.
        bake.reset();
    }
};

engine::NavMeshSource* AddNavSource(engine::SceneObject& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                                    engine::NavArea area) {
    // An empty mesh gets no object and no source, so callers must expect null.
    if (mesh->TriangleCount() == 0) return nullptr;
    engine::SceneObject& o = parent.CreateChild(name);
    return &o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.mesh = std::move(mesh), .area = area});
}

// The sky, ambient light and fog the renderer draws the city in.
void SetEnvironment(CityLook look) {
    engine::EnvironmentDesc env = look == CityLook::Night ? engine::EnvironmentDesc::Night() : engine::EnvironmentDesc::Day();
    env.fog = true;
    // Taking the horizon's colour lets distant buildings fade into the sky behind them, by day and
    // by night.
    env.fogColor = env.horizonColor;
    env.fogStart = look == CityLook::Night ? 90.0f : 160.0f;
    env.fogEnd = look == CityLook::Night ? 480.0f : 700.0f;
    engine::RenderSettings::Set(env);
}

void AddSun(engine::SceneObject& root, CityLook look) {
    engine::SceneObject& sun = root.CreateChild("Sun");
    sun.transform.SetRotation(engine::EulerDegrees(50.0f, 35.0f, 0.0f));
    const bool night = look == CityLook::Night;
    sun.AddComponent<engine::Light>(engine::LightDesc{
        .type = engine::LightType::Directional,
        .color = night ? engine::Vec4(0.55f, 0.62f, 0.85f, 1.0f) : engine::Vec4(1.0f, 0.96f, 0.88f, 1.0f),
        .intensity = night ? 0.15f : 1.1f,
        .shadows = !night});
}

engine::Ref<engine::SceneObject> FindOne(const char* path) {
    std::vector<engine::SceneObject*> found = engine::Runtime::Current().FindByPath(path);
    return found.empty() ? engine::Ref<engine::SceneObject>() : engine::Ref<engine::SceneObject>(found.front());
}

// Every object of the city, with the bake of its navigation mesh read but not yet done.
CityObjects MakeCity(const CityLayout& layout, CityLook look, std::shared_ptr<engine::NavMeshBake>& bake) {
    ConfigureCityPhysicsLayers();
    SetEnvironment(look);
    engine::NavMeshSettings nav = engine::NavMesh::Current().Settings();
    // Changing the settings rebuilds the live mesh, which a city loading under a ride still uses.
    if (nav.cellSize != kNavCellSize) {
        nav.cellSize = kNavCellSize;
        engine::NavMesh::Current().SetSettings(nav);
    }

    engine::SceneObject& root = engine::SceneObject::Create(city_names::kRoot);
    engine::SceneObject& colliders = root.CreateChild("StaticColliders");
    colliders.SetLayer(kWorldLayer);
    CityBuildContext c{.layout = layout,
                       .look = look,
                       .materials = MakeCityMaterials(look),
                       .batch = {},
                       .root = root,
                       .staticColliders = colliders};
    CityObjects out;
    out.root = root;
    city_detail::BuildStreets(c);
    city_detail::BuildCanal(c);
    city_detail::BuildScenery(c);
    city_detail::BuildStationsAndHurdles(c, out);
    city_detail::BuildPlaces(c, out);
    const TrafficNetworkObjects traffic = BuildTrafficNetwork(root, PlanTraffic(layout));
    // `out.signals` can only have been set by the two builders that were given `out`, so they must
    // run before it is dereferenced here.
    BuildTrafficSignals(*out.signals, traffic, layout, look);
    AddSun(root, look);
    // Has to follow every builder that is given `c`, since boxes added to the batch after this
    // would not be in what it emits.
    c.batch.Emit(root.CreateChild("Scenery"));

    engine::SceneObject& navRoot = root.CreateChild("Navigation");
    std::vector<engine::NavMeshSource*> sources;
    for (engine::NavMeshSource* source : {AddNavSource(navRoot, "Road", c.roadNav, engine::NavArea::Road),
                                          AddNavSource(navRoot, "Walkable", c.walkNav, engine::NavArea::Walkable),
                                          AddNavSource(navRoot, "Obstacles", c.obstacleNav, engine::NavArea::NotWalkable),
                                          AddNavSource(navRoot, "Crossings", c.crossingNav, engine::NavArea::Crossing)})
        if (source) sources.push_back(source);
    bake = std::make_shared<engine::NavMeshBake>(sources);
    navRoot.CreateChild("Baker").AddComponent<NavMeshBaker>().bake = bake;
    return out;
}

}  // namespace

std::vector<engine::SceneStage> CityBuildSteps(const CityLayout& layout, CityLook look, int bakeSteps,
                                              std::function<void(const CityObjects&)> made) {
    // A pointer to a pointer, because the steps are made before the bake exists: the first step
    // fills the inner pointer and the later ones read it through the shared outer one.
    auto bake = std::make_shared<std::shared_ptr<engine::NavMeshBake>>();
    std::vector<engine::SceneStage> steps;
    // `layout` is captured by reference, so it must live until this step has run; the one from
    // SharedCityLayout does.
    steps.push_back([&layout, look, bake, made = std::move(made)](engine::Scene&) {
        const CityObjects city = MakeCity(layout, look, *bake);
        if (made) made(city);
    });
    for (int i = 0; i < bakeSteps; ++i) {
        steps.push_back([bake, i, bakeSteps](engine::Scene&) {
            engine::NavMeshBake* b = bake->get();
            if (!b) return;
            // Equal shares of the tiles, the last one taking what is left.
            const int until = b->TileCount() * (i + 1) / bakeSteps;
            // With 100 tiles and 6 steps, `until` is 16, 33, 50, 66, 83 and 100, giving shares of
            // 16, 17, 17, 16, 17 and 17. With fewer tiles than steps some shares are empty, and
            // the test skips them.
            if (until > b->TilesDone()) b->Step(until - b->TilesDone());
        });
    }
    return steps;
}

CityObjects BuildCity(const CityLayout& layout, CityLook look) {
    CityObjects out;
    engine::Scene& scene = engine::Runtime::Current().TargetScene();
    // All at once: the mesh is baked as the city is placed.
    for (const engine::SceneStage& step : CityBuildSteps(layout, look, 0, [&out](const CityObjects& made) { out = made; }))
        step(scene);
    return out;
}

// Only a missing root means that there is no city. Any other object that is not found leaves its
// reference empty, so callers must check each one they use.
std::optional<CityObjects> FindCity() {
    CityObjects out;
    out.root = FindOne(city_names::kRoot);
    if (!out.root) return std::nullopt;
    out.pickPoints = FindOne(city_names::kPickPoints);
    out.dropPoints = FindOne(city_names::kDropPoints);
    out.taxiSpawnPoints = FindOne(city_names::kTaxiSpawnPoints);
    out.signals = FindOne(city_names::kSignals);
    // The record wants the root one level down, the first child of CharacterPickPoints, and
    // Child(0) is asked for only when there is one.
    if (engine::SceneObject* fixed = FindOne(city_names::kCharacterPickPoints).Get();
        fixed && fixed->transform.ChildCount() > 0)
        out.fixedPickPoints = fixed->transform.Child(0).Object();
    for (int n = 1; n <= 4; ++n) {
        const std::string path = std::string(city_names::kStations) + "/ServiceStation" + std::to_string(n) + "/RoutePoint";
        out.serviceStations[static_cast<std::size_t>(n - 1)] = FindOne(path.c_str());
    }
    auto children = [](const char* path, std::vector<engine::Ref<engine::SceneObject>>& into) {
        // Element 0 is an empty placeholder, as in BuildMissions, so that mission 1 is at index 1.
        // The list has this one element even when the parent is not found.
        into.assign(1, {});
        if (engine::SceneObject* parent = FindOne(path).Get())
            for (engine::Transform* child : parent->transform.Children()) into.emplace_back(child->Object());
    };
    children(city_names::kMissions, out.missions);
    children(city_names::kDrivingTests, out.drivingTests);
    return out;
}

// The layout is generated on the first call and kept until the program ends, so references to it
// can be held by build steps that run later.
const CityLayout& SharedCityLayout() {
    static const CityLayout layout = [] {
        std::optional<CityLayout> made = GenerateCityLayout(CityDesc{});
        ENGINE_ASSERT(made.has_value(), "the built-in city description is valid");
        return *made;
    }();
    return layout;
}

}  // namespace content
