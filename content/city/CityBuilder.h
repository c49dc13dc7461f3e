#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/CityLook.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace engine {
class SceneObject;
}

namespace content {

// Names of the city's objects the ride scene wires to; paths start at the root.
namespace city_names {
inline constexpr const char* kRoot = "Environment";
inline constexpr const char* kPickPoints = "Environment/PickPoints";
inline constexpr const char* kDropPoints = "Environment/DropPoints";
inline constexpr const char* kTaxiSpawnPoints = "Environment/TaxiSpawnPoints";
inline constexpr const char* kSignals = "Environment/Signals";
inline constexpr const char* kCharacterPickPoints = "Environment/CharacterPickPoints";
inline constexpr const char* kMissions = "Environment/Missions";
inline constexpr const char* kDrivingTests = "Environment/DrivingTests";
inline constexpr const char* kStations = "Environment/Stations";
}  // namespace city_names

// The city's objects that the ride scene's components refer to.
struct CityObjects {
    engine::Ref<engine::SceneObject> root;             // the city itself
    engine::Ref<engine::SceneObject> pickPoints;       // the pick-up zones, inactive until a career ride
    engine::Ref<engine::SceneObject> dropPoints;       // each zone's kerb-lane destination
    engine::Ref<engine::SceneObject> taxiSpawnPoints;  // its children are the taxi's start points
    engine::Ref<engine::SceneObject> signals;          // traffic signals' root, inactive until the ride starts
    engine::Ref<engine::SceneObject> fixedPickPoints;  // a root whose children are fixed customer points
    // Route points of service stations 1 to 4.
    std::array<engine::Ref<engine::SceneObject>, 4> serviceStations;
    // Layouts by number; element 0 is empty.
    std::vector<engine::Ref<engine::SceneObject>> missions;
    std::vector<engine::Ref<engine::SceneObject>> drivingTests;
};

// Builds `layout` in the scene being built under one root, "Environment": streets, canal,
// bridges, buildings, parks, lamps, stations, hurdles, zones and start points, the static
// colliders, the navigation sources ("Road" carriageways, "Walkable" sidewalks, bridges and
// parks, "Crossing" zebra crossings), the traffic lanes and signals, and then the navigation
// mesh itself; sets the renderer's sky, ambient light and fog for the look.
CityObjects BuildCity(const CityLayout& layout, CityLook look);

// Steps of the navigation mesh's bake when the city loads in steps; each takes about as
// long as making all of the city's objects does.
inline constexpr int kCityBakeSteps = 6;

// BuildCity in steps, for a scene loaded behind a loading screen: the first makes every
// object and hands them to `made`; each of the next `bakeSteps` bakes a share of the
// navigation mesh, which is put in place when the city activates.
std::vector<engine::SceneStage> CityBuildSteps(const CityLayout& layout, CityLook look, int bakeSteps,
                                              std::function<void(const CityObjects&)> made);

// The city objects of the loaded scenes, found by path; nothing when no city is loaded.
std::optional<CityObjects> FindCity();

// The shared city layout, generated once from kCitySeed.
const CityLayout& SharedCityLayout();

}  // namespace content
