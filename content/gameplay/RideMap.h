#pragma once

#include <array>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace content {

// What the corner minimap shows and opens.
struct RideMapLinks {
    engine::Ref<engine::SceneObject> mapView;  // the full-screen map a tap on the minimap opens
    std::array<engine::Ref<engine::SceneObject>, 4> serviceStations;
};

// Builds the small top-down minimap in the top-left corner of the ride's screen: the player's
// vehicle, the four service stations and the route's destination as blips; tapping it opens
// the full-screen map. It finds the vehicle and the route line once they exist.
engine::SceneObject& BuildRideMinimap(const RideMapLinks& links);

}  // namespace content
