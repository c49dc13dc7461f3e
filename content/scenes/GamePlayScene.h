#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// "_GamePlay": the ride, loaded on top of a city scene: the ride controller with its timer,
// the spawner with the taxi, customer and marker templates, the chase camera with the rain,
// the map view, the route line and the ride's whole interface.
engine::SceneDesc GamePlaySceneDesc();

}  // namespace content
