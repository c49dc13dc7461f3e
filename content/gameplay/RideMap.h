#pragma once

#include <vector>

#include "content/gameplay/RideArt.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class LineRenderer;
class SceneObject;
}  // namespace engine
namespace game {
class RideGuide;
}

namespace content {

// What the two maps show and where their pictures come from.
struct RideMapLinks {
    engine::Ref<engine::SceneObject> mapView;  // the full-screen map a tap on the minimap opens
    engine::Ref<game::RideGuide> guide;        // the waiting customers and where the ride leads
    // The stations' map icons, high over each station where the map camera looks.
    std::vector<engine::Ref<engine::SceneObject>> serviceStations, gasStations;
    GroundArea streets;                 // the ground the street picture covers
    engine::Vec3 mapCentre{0.0f};       // the full map camera's middle over the ground
    float mapHalfHeight = 380.0f;       // metres from the full map's middle to its top edge
    engine::Ref<engine::LineRenderer> route;  // the route line on the streets, drawn thicker on the full map
};

// Builds the minimap in the top-right corner of `hud` (the ride's head-up display, inside the
// safe area, under the ride's screens): the streets from above round the player's vehicle, its
// heading, the waiting customers, the service and gas stations and where the ride leads;
// tapping it opens the full-screen map.
engine::SceneObject& BuildRideMinimap(const RideMapLinks& links, engine::SceneObject& hud);

// Builds the full-screen map's interface under `links.mapView`: the same marks over the map
// camera's picture, a legend, the hint and a Close button, and the route drawn thick enough
// to see from that high.
void BuildRideMapOverlay(const RideMapLinks& links);

// While the map is open the driving display under it fades out and takes no input, and comes
// back as it was when the map closes.
void HideWhileMapOpen(engine::SceneObject& mapView, std::vector<engine::Ref<engine::SceneObject>> driving);

}  // namespace content
