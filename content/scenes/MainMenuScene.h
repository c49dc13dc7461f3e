#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// Scene 1, "_MainMenu" (also loaded as "MainMenu"): the persistent services and the menu.
engine::SceneDesc MainMenuSceneDesc();

}  // namespace content
