#pragma once

#include <array>

#include "engine/render/Material.h"

namespace content {

// The two looks of the one city layout.
enum class CityLook { Day, Night };

// Physics layers of the city's objects.
inline constexpr int kWorldLayer = 8;     // static scenery
inline constexpr int kZoneLayer = 24;     // pick-up zones and customers' pick zones
inline constexpr int kPickControllerLayer = 25;  // the vehicle's pick-up controller volume
inline constexpr int kMapIconLayer = 26;  // tappable map objects, seen only by the map camera
inline constexpr float kMapIconSize = 30.0f;  // metres across, readable on the whole-city map

// The surfaces of the city. Lamps, windows and signs glow at night.
struct CityMaterials {
    engine::MaterialRef asphalt, sidewalk, kerb, grass, parkPath, marking, concrete, water, canalWall, railing;
    engine::MaterialRef roof, windowLit, windowDark, lampPole, lampHead, trunk, leaves, leavesDark;
    engine::MaterialRef serviceRoof, gasRoof, kiosk, pump, hurdleRed, hurdleWhite, cone, mapService, mapGas;
    engine::MaterialRef wall;
    std::array<engine::MaterialRef, 8> buildings;
};

// Fresh materials for one build of the city in `look`.
CityMaterials MakeCityMaterials(CityLook look);

// The sky colour the gameplay camera clears to.
engine::Vec4 SkyColour(CityLook look);

// Lets the pick-up controller volume meet only pick-up zones, keeps zones off the static
// scenery and the map icons out of every collision, so large volumes stay cheap.
void ConfigureCityPhysicsLayers();

}  // namespace content
