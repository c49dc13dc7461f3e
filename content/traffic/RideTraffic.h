#pragma once

#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class SceneObject;
}
namespace packages::traffic {
class TrafficManager;
}

namespace content {

// How much traffic the ride keeps around the player.
struct RideTrafficDesc {
    int cars = 60;
    int bicycles = 15;
    int pedestrians = 50;
    int waypointVehicles = 3;
    float spawnMinDistance = 60.0f;   // metres from the player
    float spawnMaxDistance = 140.0f;  // within the culling distance of the spawned objects
};

// Gives the ride's traffic manager its templates, counts and spawn ring, spawning under
// `trafficData` (so the ride's traffic switch covers them), and places the waypoint vehicles
// there too.
void SetUpRideTraffic(packages::traffic::TrafficManager& manager, engine::SceneObject& trafficData,
                      const CityLayout& layout, const RideTrafficDesc& desc = {});

// `count` waypoint vehicles under `parent`, each looping clockwise round its own block in the
// kerb lane (traffic keeps right), on blocks whose four sides are streets free of barriers.
std::vector<engine::Ref<engine::SceneObject>> BuildWaypointTraffic(engine::SceneObject& parent,
                                                                   const CityLayout& layout, int count);

// "DebugCar": one traffic car from `car` under `parent`, at the start of the city's first lane,
// with the keyboard driver on it. It drives itself as traffic; a developer sets its status to
// Player to drive it with the axes. Nothing when no city lanes are loaded.
engine::Ref<engine::SceneObject> BuildDebugCar(engine::SceneObject& parent, const engine::Template& car);

}  // namespace content
