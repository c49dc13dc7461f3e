#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// Scene 90, "RenderDemo": the renderer's own test scene. Lit ground with the sun's shadows,
// a few primitives, a point light, a line, particles, and an interface panel with a button,
// a slider, a filled image and a text.
engine::SceneDesc RenderDemoSceneDesc();

}  // namespace content
