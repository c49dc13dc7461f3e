#pragma once

// Inside content/scenes only: the pictures of the loading card, drawn from rectangles.

#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace content::loading_art {

struct Palette {
    engine::Vec4 skyTop, skyMiddle, skyHorizon;
    engine::Vec4 farBuildings, nearBuildings, window, windowLit;
    engine::Vec4 road, kerb, marking;
    engine::Vec4 sunOrMoon;
    bool night = false;
};

const Palette& PaletteFor(bool night);

// A rectangle of `colour` from `min` to `max`, fractions of the parent; it takes no pointer.
engine::SceneObject& Patch(engine::SceneObject& parent, const char* name, engine::Vec2 min, engine::Vec2 max,
                           engine::Vec4 colour);

// The sky in bands, a sun or moon, the skyline in two rows of blocks with windows, and the
// street along the bottom, over the whole of `parent`.
void DrawCity(engine::SceneObject& parent, const Palette& palette);

// A pedicab seen from the side, riding right: the rider on the bicycle in front, the
// passenger cabin with its canopy behind. Its rectangle is 200 x 120 reference pixels with
// the wheels standing on its bottom edge, placed at `anchor` of `parent`.
engine::SceneObject& DrawPedicab(engine::SceneObject& parent, engine::Vec2 anchor);

}  // namespace content::loading_art
