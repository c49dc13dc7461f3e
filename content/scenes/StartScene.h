#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// Scene 0: a title card that hands over to the main menu after three seconds.
engine::SceneDesc StartSceneDesc();

}  // namespace content
