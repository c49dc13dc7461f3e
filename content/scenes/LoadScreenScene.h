#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// "LoadScreen": the loading scene a level loads through, letting the level in by itself.
engine::SceneDesc LoadScreenSceneDesc();
// "LoadScreenPressToContinue": the same, with a prompt to go on once the level is ready.
engine::SceneDesc LoadScreenPressToContinueSceneDesc();

}  // namespace content
