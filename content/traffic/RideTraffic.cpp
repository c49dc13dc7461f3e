#include "content/traffic/RideTraffic.h"

#include <array>
#include <cmath>
#include <string>

#include "content/traffic/TrafficNetwork.h"
#include "content/traffic/TrafficTemplates.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/vehicle/CarControl.h"
#include "packages/spline_mover/PathManager.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/TrafficManager.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kCornerRound = 6.0f;  // the loop leaves the straight this far before a corner, metres

// True when every side of the block faces a street and no barrier stands in its kerb lane.
bool LoopFits(const CityLayout& l, const Block& b) {
    if (b.bz == l.desc.canalLine - 1 || b.bz == l.desc.canalLine) return false;  // one side is the canal
    const float lane = l.desc.roadWidth * 0.25f;
    const GroundRect r{b.rect.x0 - lane, b.rect.z0 - lane, b.rect.x1 + lane, b.rect.z1 + lane};
    for (const Hurdle& h : l.hurdles) {
        const bool onX = (std::abs(h.centre.z - r.z0) < 1.5f || std::abs(h.centre.z - r.z1) < 1.5f) &&
                         h.centre.x > r.x0 && h.centre.x < r.x1;
        const bool onZ = (std::abs(h.centre.x - r.x0) < 1.5f || std::abs(h.centre.x - r.x1) < 1.5f) &&
                         h.centre.z > r.z0 && h.centre.z < r.z1;
        if (onX || onZ) return false;
    }
    return true;
}

// The kerb lane round the block, clockwise seen from above: east along the north side, south
// along the east side, and so on; two points round each corner and one in each side's middle.
std::vector<Vec3> Loop(const CityLayout& l, const Block& b) {
    const float lane = l.desc.roadWidth * 0.25f;
    const GroundRect r{b.rect.x0 - lane, b.rect.z0 - lane, b.rect.x1 + lane, b.rect.z1 + lane};
    const std::array<Vec3, 4> corners{Vec3(r.x1, 0.0f, r.z1), Vec3(r.x1, 0.0f, r.z0), Vec3(r.x0, 0.0f, r.z0),
                                      Vec3(r.x0, 0.0f, r.z1)};
    std::vector<Vec3> out;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 from = corners[(k + 3) % 4], at = corners[k], to = corners[(k + 1) % 4];
        out.push_back((from + at) * 0.5f);
        out.push_back(at + glm::normalize(from - at) * kCornerRound);
        out.push_back(at + glm::normalize(to - at) * kCornerRound);
    }
    return out;
}

}  // namespace

void SetUpRideTraffic(packages::traffic::TrafficManager& manager, SceneObject& trafficData, const CityLayout& layout,
                      const RideTrafficDesc& desc) {
    manager.carTemplate = AnyTrafficCarTemplate();
    manager.bicycleTemplate = TrafficBicycleTemplate();
    manager.pedestrianTemplate = PedestrianTemplate();
    manager.maxVehicles = desc.cars;
    manager.maxBicycles = desc.bicycles;
    manager.maxPedestrians = desc.pedestrians;
    manager.spawnMinDistance = desc.spawnMinDistance;
    manager.spawnMaxDistance = desc.spawnMaxDistance;
    manager.spawnParent = trafficData;
    BuildWaypointTraffic(trafficData, layout, desc.waypointVehicles);
    BuildDebugCar(trafficData, manager.carTemplate);
}

engine::Ref<SceneObject> BuildDebugCar(SceneObject& parent, const engine::Template& car) {
    // At the start of the first lane of the city loaded with the ride, if there is one.
    SceneObject* lanes = engine::Runtime::Current().Find(traffic_names::kTrafficPaths);
    if (!lanes || lanes->transform.ChildCount() == 0 || lanes->transform.Child(0).ChildCount() == 0 || !car)
        return {};
    const engine::Transform& node = lanes->transform.Child(0).Child(0);
    SceneObject& o = car.InstantiateUnder(parent.transform);
    o.SetName("DebugCar");
    o.transform.SetPosition(node.Position());
    o.AddComponent<game::CarControl>();
    return engine::Ref<SceneObject>(&o);
}

std::vector<engine::Ref<SceneObject>> BuildWaypointTraffic(SceneObject& parent, const CityLayout& layout, int count) {
    std::vector<engine::Ref<SceneObject>> out;
    if (count <= 0) return out;
    SceneObject& root = parent.CreateChild("WaypointTraffic");
    const engine::Template bus = WaypointVehicleTemplate();
    // Spread over the city: blocks in a fixed scattered order, keeping the ones a loop fits.
    const std::size_t n = layout.blocks.size();
    std::vector<bool> tried(n, false);
    for (std::size_t k = 0; k < n * 4 && static_cast<int>(out.size()) < count; ++k) {
        const std::size_t index = (k * 37 + 9) % n;
        if (tried[index]) continue;
        tried[index] = true;
        const Block& b = layout.blocks[index];
        if (!LoopFits(layout, b)) continue;
        const std::string suffix = std::to_string(out.size());
        auto& path = root.CreateChild("WaypointPath_" + suffix).AddComponent<packages::spline_mover::PathManager>();
        path.waypoints = Loop(layout, b);
        path.closed = true;
        SceneObject& vehicle = bus.InstantiateUnder(root.transform);
        vehicle.SetName("WaypointBus_" + suffix);
        vehicle.GetComponent<packages::spline_mover::SplineMove>()->pathContainer = path;
        out.emplace_back(vehicle);
    }
    return out;
}

}  // namespace content
