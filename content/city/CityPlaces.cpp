#include <algorithm>
#include <cstdio>
#include <string>

#include "content/city/CityParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "game/ride/FinalPoint.h"

namespace content::city_detail {

using engine::Vec3;

namespace {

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

}  // namespace

void BuildPlaces(CityBuildContext& c, CityObjects& out) {
    BuildZones(c, out);
    BuildStartPoints(c, out);
    BuildFixedPickPoints(c, out);
    BuildCourses(c, out);
    // Traffic signals arrive with their own issue; the ride switches their root on.
    engine::SceneObject& signals = c.root.CreateChild("Signals");
    signals.SetActive(false);
    out.signals = signals;
}

}  // namespace content::city_detail
