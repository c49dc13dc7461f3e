#pragma once

// The promotion tile the main menu and the results screen share: the promoted game's icon
// with a play button across its foot and a close button on its corner.

#include <string>

#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace content {

enum class PromoPanelClass { SelfCrossPromotion, GameLink2, GameLink3, IconLink };

struct PromoPanelDesc {
    PromoPanelClass panelClass = PromoPanelClass::SelfCrossPromotion;
    engine::Vec2 anchor{0.0f};  // of the parent, fractions
    engine::Vec2 offset{0.0f};  // reference pixels from the anchor to the tile's middle
    float size = 170.0f;        // the icon's side, reference pixels
};

// The tile under `parent`, with the class's panel on it filled from the build's settings. Only
// the panel shows its parts, once it has an entry to show.
engine::SceneObject& BuildPromoPanel(engine::SceneObject& parent, const std::string& name, const PromoPanelDesc& desc);

}  // namespace content
