/*
 * Builds the street barriers and the service and gas stations from the layout. A hurdle or station
 * gets its own tagged object carrying its trigger, while its visible boxes go to the shared batch.
 * GridFrame turns offsets given in the local frame into world positions and sizes for that batch
 * and for the static colliders. Service stations also hand their route points back through
 * CityObjects, filed by station number.
 */
#include <string>

#include "content/city/CityParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/world/ServiceStationNumber.h"

namespace content::city_detail {

using engine::Vec3;

namespace {

constexpr float kMapIconHeight = 70.0f;  // above the roofs, where only the map camera looks

void BuildHurdles(CityBuildContext& c) {
    const CityMaterials& m = c.materials;
    engine::SceneObject& root = c.root.CreateChild("Hurdles");
    int k = 0;
    for (const Hurdle& h : c.layout.hurdles) {
        engine::SceneObject& o = root.CreateChild("Hurdle_" + std::to_string(k++));
        o.SetTag("Hurdles");
        o.SetLayer(kWorldLayer);
        o.transform.SetPosition(h.centre);
        o.transform.SetRotation(engine::EulerDegrees(0.0f, h.yaw, 0.0f));
        // The solid box and the trigger sit on the same object, so both follow its yaw and take
        // the local size unturned. The trigger stands out by 0.15 at each end, 0.3 above and below
        // and 0.4 in front and behind.
        o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = h.size});
        // The trigger reaches a little past the barrier, so touching it counts.
        o.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = h.size + Vec3(0.3f, 0.6f, 0.8f), .isTrigger = true});
        // Red and white stripes, and cones in front of it.
        const GridFrame f{h.centre, h.yaw};
        const int stripes = 5;
        for (int s = 0; s < stripes; ++s) {
            const float w = h.size.x / static_cast<float>(stripes);
            // A barrier 5 m long gives stripes 1 m wide centred at -2, -1, 0, 1 and 2. The odd
            // count makes both ends red.
            const float x = -h.size.x * 0.5f + w * (static_cast<float>(s) + 0.5f);
            c.batch.AddBox(s % 2 == 0 ? m.hurdleRed : m.hurdleWhite, f.Point({x, 0.2f, 0.0f}), {w, 0.45f, h.size.z},
                           h.yaw);
        }
        for (float x : {-h.size.x * 0.45f, h.size.x * 0.45f})
            c.batch.AddBox(m.hurdleWhite, f.Point({x, -0.25f, 0.0f}), {0.12f, 0.5f, 0.12f}, h.yaw);
        // Three cones 1.2 apart, 3 m out on the local -Z side. They are drawn without colliders,
        // so a vehicle can pass through them.
        for (int s = -1; s <= 1; ++s)
            c.batch.Add(m.cone, MeshBatch::UnitCylinder(),
                        Placement(f.Point({static_cast<float>(s) * 1.2f, -0.15f, -3.0f}), 0.0f, {0.35f, 0.7f, 0.35f}),
                        false);
        // AddNavBox expects world axes, so f.Size swaps x and z for a hurdle turned by 90 degrees.
        // The obstacle is 0.3 larger on each side than the barrier.
        AddNavBox(*c.obstacleNav, h.centre, f.Size(h.size + Vec3(0.6f, 0.0f, 0.6f)));
    }
}

// The icon is a child of the station, so its offset and heading follow the station's pose. It is
// returned so that the caller can attach more components to it.
engine::SceneObject& MapIcon(engine::SceneObject& station, const engine::MaterialRef& material) {
    engine::SceneObject& icon = station.CreateChild("MapIcon");
    icon.SetLayer(kMapIconLayer);
    icon.transform.SetLocalPosition({0.0f, kMapIconHeight, -6.0f});
    icon.transform.SetLocalScale({kMapIconSize, 1.0f, kMapIconSize});
    icon.AddComponent<engine::MeshFilter>(MeshBatch::UnitBox());
    icon.AddComponent<engine::Renderer>(
        engine::RendererDesc{.material = material, .castShadows = false, .receiveShadows = false});
    // ConfigureCityPhysicsLayers turns off every collision for this layer, so the collider is
    // there to be found by taps, not to be touched.
    icon.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    return icon;
}

void BuildStation(CityBuildContext& c, const Station& s, CityObjects& out, engine::SceneObject& parent) {
    UseColliderGroup(c, "Stations");
    const CityMaterials& m = c.materials;
    const bool service = s.kind == StationKind::Service;
    // The object's name carries the number, such as ServiceStation2, while the tag below leaves it
    // out so that all stations of a kind share one tag.
    const std::string name = (service ? "ServiceStation" : "GasStation") + std::to_string(s.number);
    engine::SceneObject& o = parent.CreateChild(name);
    o.SetTag(service ? "ServiceStation" : "GasStation");
    o.SetLayer(kWorldLayer);
    o.transform.SetPosition(s.frontCentre);
    o.transform.SetRotation(engine::EulerDegrees(0.0f, s.yaw, 0.0f));
    const Vec3 toVolume = s.volumeCentre - s.frontCentre;
    const Vec3 normal = DirectionOf(s.yaw);
    // The trigger lives in the station's local frame, so the world offset is reduced to its height
    // and its distance along the facing direction. A volume 5 m ahead and 2 m up gets the centre
    // (0, 2, 5); a sideways offset would be dropped.
    o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = s.volumeSize, .center = {0.0f, toVolume.y, glm::dot(toVolume, normal)}, .isTrigger = true});

    engine::SceneObject& route = o.CreateChild("RoutePoint");
    // Set in world coordinates after the station has its pose; moving the station later would
    // carry this point along.
    route.transform.SetPosition(s.roadPoint.position);
    route.transform.SetRotation(engine::EulerDegrees(0.0f, s.roadPoint.yaw, 0.0f));

    engine::SceneObject& icon = MapIcon(o, service ? m.mapService : m.mapGas);
    if (service) {
        icon.AddComponent<game::ServiceStationNumber>().stationNo = s.number;
        // Station numbers start at 1 and slots at 0, so station 1 fills slot 0. A number must have
        // a slot in serviceStations.
        out.serviceStations[static_cast<std::size_t>(s.number - 1)] = route;
    }

    // Canopy over the forecourt, a kiosk behind it, a sign at the kerb; local +Z faces the road.
    const GridFrame f{s.frontCentre, s.yaw};
    const engine::MaterialRef& roof = service ? m.serviceRoof : m.gasRoof;
    // The canopy spans 5.3 to 5.9 in height. The posts below are 5.3 high, so they end at its
    // underside.
    c.batch.AddBox(roof, f.Point({0.0f, 5.6f, -9.5f}), f.Size({14.0f, 0.6f, 9.0f}));
    for (float x : {-5.5f, 5.5f})
        for (float z : {-6.0f, -13.0f}) AddSolidBox(c, m.kiosk, f.Point({x, 2.65f, z}), f.Size({0.5f, 5.3f, 0.5f}));
    AddSolidBox(c, m.kiosk, f.Point({0.0f, 1.8f, -18.5f}), f.Size({10.0f, 3.6f, 3.0f}));
    // A coloured strip lying against the kiosk's front face, which is at z = -17.
    c.batch.AddBox(roof, f.Point({0.0f, 3.8f, -16.9f}), f.Size({10.0f, 0.5f, 0.2f}));
    if (service) {
        AddSolidBox(c, m.concrete, f.Point({-3.0f, 0.1f, -9.5f}), f.Size({3.0f, 0.2f, 6.0f}));
        // Starts at height 0.2, standing on the concrete platform added just above.
        c.batch.AddBox(m.pump, f.Point({-3.0f, 0.9f, -12.0f}), f.Size({2.0f, 1.4f, 0.4f}));
    } else {
        for (float x : {-2.5f, 2.5f}) AddSolidBox(c, m.pump, f.Point({x, 0.8f, -9.5f}), f.Size({0.8f, 1.6f, 0.5f}));
    }
    AddSolidBox(c, m.lampPole, f.Point({6.8f, 3.5f, -1.0f}), f.Size({0.3f, 7.0f, 0.3f}));
    // f.Size has already turned the board to world axes, so the yaw passed here is 0; passing
    // s.yaw too would turn it twice. The board spans 5.9 to 7.3, around the top of the 7 m pole.
    c.batch.AddBox(roof, f.Point({6.8f, 6.6f, -1.0f}), f.Size({2.4f, 1.4f, 0.25f}), 0.0f, false);
}

}  // namespace

void BuildStationsAndHurdles(CityBuildContext& c, CityObjects& out) {
    // Hurdles select no collider group because their colliders go on their own objects; each
    // station selects one for its posts, kiosk and pumps.
    BuildHurdles(c);
    engine::SceneObject& stations = c.root.CreateChild("Stations");
    for (const Station& s : c.layout.stations) BuildStation(c, s, out, stations);
}

}  // namespace content::city_detail
