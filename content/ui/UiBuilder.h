#pragma once

#include <functional>
#include <string>

#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace content {

// Small builders for screens laid out at the 1280 x 720 reference resolution.
// Anchors are fractions of the parent rectangle; sizes are reference pixels.

engine::SceneObject& MakeCanvas(std::string name, int sortingOrder = 0);
// A plain rectangle covering its parent.
engine::SceneObject& MakePanel(engine::SceneObject& parent, std::string name, engine::Vec4 color);
engine::SceneObject& MakeLabel(engine::SceneObject& parent, std::string name, std::string text, int fontSize,
                               engine::Vec2 anchor, engine::Vec2 size,
                               engine::Vec4 color = engine::Vec4(1.0f));
engine::SceneObject& MakeButton(engine::SceneObject& parent, std::string name, std::string label,
                                engine::Vec2 anchor, engine::Vec2 size, std::function<void()> onClick,
                                engine::Vec4 color = engine::Vec4(0.95f, 0.55f, 0.15f, 1.0f));

}  // namespace content
