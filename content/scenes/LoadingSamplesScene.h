#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// "LoadingSamples": buttons that load the sample scene through each loading scene, the night
// city behind the scene loader's screen and the ride through "LoadScreen", to see and check
// the loading screens.
engine::SceneDesc LoadingSamplesSceneDesc();
// "BigScene": the day city on its own, without the ride, as the samples' target.
engine::SceneDesc BigSceneDesc();

}  // namespace content
