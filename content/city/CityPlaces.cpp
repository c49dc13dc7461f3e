#include <algorithm>
#include <cstdio>
#include <string>

#include "content/city/CityParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/ride/FinalPoint.h"

namespace content::city_detail {

using engine::Vec3;

namespace {

constexpr int kMissionCount = 5;
constexpr int kDrivingTestCount = 3;
// Customers at missions 1 to 5, as their objectives ask.
constexpr int kMissionCustomers[kMissionCount] = {1, 2, 2, 3, 4};

std::string Numbered(const char* prefix, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%02d", prefix, n);
    return buffer;
}

engine::SceneObject& Place(engine::SceneObject& parent, std::string name, const GroundPose& pose) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.transform.SetPosition(pose.position);
    o.transform.SetRotation(engine::EulerDegrees(0.0f, pose.yaw, 0.0f));
    return o;
}

// A marker a layout shows where something waits; no collider, so nothing meets it.
void Marker(engine::SceneObject& o, const engine::MaterialRef& material, float size) {
    engine::SceneObject& mark = o.CreateChild("Marker");
    mark.transform.SetLocalPosition({0.0f, 0.05f, 0.0f});
    mark.transform.SetLocalScale({size, 0.1f, size});
    mark.AddComponent<engine::MeshFilter>(MeshBatch::UnitCylinder());
    mark.AddComponent<engine::Renderer>(
        engine::RendererDesc{.material = material, .castShadows = false, .receiveShadows = false});
}

void BuildZones(CityBuildContext& c, CityObjects& out) {
    const CityLayout& l = c.layout;
    const float lane = l.desc.roadWidth * 0.25f;
    engine::SceneObject& drops = c.root.CreateChild("DropPoints");
    std::vector<engine::SceneObject*> dropObjects;
    for (std::size_t i = 0; i < l.zones.size(); ++i) {
        const Zone& z = l.zones[i];
        // Child 1 is the route point the line leads to; child 0 is the kerb the customer steps onto.
        engine::SceneObject& d = Place(drops, Numbered("Drop_", static_cast<int>(i)), z.dropPoint);
        d.CreateChild("Kerb").transform.SetLocalPosition({lane, l.desc.kerbHeight, 0.0f});
        d.CreateChild("RoutePoint");
        dropObjects.push_back(&d);
    }
    // The zones stay off until a career ride switches them on.
    engine::SceneObject& zones = c.root.CreateChild("PickPoints");
    zones.SetActive(false);
    for (std::size_t i = 0; i < l.zones.size(); ++i) {
        const Zone& z = l.zones[i];
        engine::SceneObject& o = Place(zones, Numbered("Zone_", static_cast<int>(i)), z.pose);
        o.SetTag("FinalPositionPath");
        o.SetLayer(kZoneLayer);
        // From behind the waiting customer to most of the kerb lane in front.
        o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
            .size = {10.0f, 4.0f, 7.0f}, .center = {0.0f, 2.0f - l.desc.kerbHeight, 2.0f}, .isTrigger = true});
        o.AddComponent<game::FinalPoint>().FinalPosition =
            dropObjects[static_cast<std::size_t>(z.target)];
    }
    out.pickPoints = zones;
    out.dropPoints = drops;
}

void BuildStartPoints(CityBuildContext& c, CityObjects& out) {
    engine::SceneObject& starts = c.root.CreateChild("TaxiSpawnPoints");
    int k = 0;
    for (const GroundPose& p : c.layout.startPoints) Place(starts, Numbered("Start_", k++), p);
    out.taxiSpawnPoints = starts;
}

// Fixed customer points: a root whose first child holds the points.
void BuildFixedPickPoints(CityBuildContext& c, CityObjects& out) {
    engine::SceneObject& root = c.root.CreateChild("CharacterPickPoints");
    engine::SceneObject& first = root.CreateChild("FixedPoints");
    const auto& zones = c.layout.zones;
    for (std::size_t i = 0; i < zones.size() && i < 4; ++i)
        Place(first, Numbered("Fixed_", static_cast<int>(i)), zones[i * zones.size() / 4].pose);
    out.fixedPickPoints = first;
}

// Mission and driving-test layouts: the first child is where the vehicle starts.
void BuildLayouts(CityBuildContext& c, CityObjects& out) {
    const CityLayout& l = c.layout;
    const auto& zones = l.zones;
    const auto& starts = l.startPoints;
    engine::SceneObject& missions = c.root.CreateChild("Missions");
    out.missions.assign(1, {});
    for (int m = 1; m <= kMissionCount; ++m) {
        engine::SceneObject& layout = missions.CreateChild("Mission" + std::to_string(m));
        layout.SetActive(false);
        Place(layout, "Start", starts[static_cast<std::size_t>(m) % starts.size()]);
        for (int k = 0; k < kMissionCustomers[m - 1]; ++k) {
            const Zone& z = zones[static_cast<std::size_t>(m * 5 + k * 7) % zones.size()];
            engine::SceneObject& customer = Place(layout, "CustomerPoint" + std::to_string(k + 1), z.pose);
            customer.SetTag("Customer");
            Marker(customer, c.materials.pump, 1.6f);
            engine::SceneObject& drop =
                Place(layout, "DropPoint" + std::to_string(k + 1),
                      zones[static_cast<std::size_t>(z.target)].dropPoint);
            drop.SetTag("ReachPoint");
            Marker(drop, c.materials.mapService, 3.0f);
        }
        out.missions.push_back(layout);
    }
    engine::SceneObject& tests = c.root.CreateChild("DrivingTests");
    out.drivingTests.assign(1, {});
    for (int t = 1; t <= kDrivingTestCount; ++t) {
        engine::SceneObject& layout = tests.CreateChild("DrivingTest" + std::to_string(t));
        layout.SetActive(false);
        const GroundPose& start = starts[static_cast<std::size_t>(t + 3) % starts.size()];
        Place(layout, "Start", start);
        // A slalom of cones down the lane ahead, tighter for the harder tests.
        const Vec3 ahead = DirectionOf(start.yaw);
        const Vec3 side = DirectionOf(start.yaw + 90.0f);
        const float spacing = 12.0f - 2.0f * static_cast<float>(t);
        for (int k = 0; k < 6; ++k) {
            const Vec3 at = start.position + ahead * (10.0f + spacing * static_cast<float>(k)) +
                            side * (k % 2 == 0 ? 0.9f : -0.9f);
            engine::SceneObject& cone = Place(layout, "Cone" + std::to_string(k + 1), {{at.x, 0.4f, at.z}, start.yaw});
            cone.transform.SetLocalScale({0.4f, 0.8f, 0.4f});
            cone.AddComponent<engine::MeshFilter>(MeshBatch::UnitCylinder());
            cone.AddComponent<engine::Renderer>(engine::RendererDesc{.material = c.materials.cone});
            cone.AddComponent<engine::BoxCollider>();
        }
        out.drivingTests.push_back(layout);
    }
}

}  // namespace

void BuildPlaces(CityBuildContext& c, CityObjects& out) {
    BuildZones(c, out);
    BuildStartPoints(c, out);
    BuildFixedPickPoints(c, out);
    BuildLayouts(c, out);
    // Traffic signals arrive with their own issue; the ride switches their root on.
    engine::SceneObject& signals = c.root.CreateChild("Signals");
    signals.SetActive(false);
    out.signals = signals;
}

}  // namespace content::city_detail
