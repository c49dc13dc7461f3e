#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// "StuntLevel": the stunt track with its controller, the vehicle created from the stored
// choice, the follow camera and the intro camera, and the level's interface.
engine::SceneDesc StuntLevelSceneDesc();

// The build index of "StuntLevel".
inline constexpr int kStuntLevelIndex = 5;

}  // namespace content
