#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Screen-scale helpers of the advertising kit: sizes drawn for the 1280 x 720 reference screen
// turned into this screen's pixels and back, and switches for rows of objects.
class AppController_Nal {
public:
    // `pWidth` reference pixels in this screen's pixels.
    static float getMWidth(float pWidth);
    // `pHeight` reference pixels in this screen's pixels.
    static float getMHeight(float pHeight);
    // `pWidth` screen pixels in reference pixels.
    static float getRWidth(float pWidth);
    // `pHeight` screen pixels in reference pixels.
    static float getRHeight(float pHeight);
    // Sets every object of `offButton` active or inactive; empty handles are skipped.
    static void ButtonsOff(const std::vector<engine::Ref<engine::SceneObject>>& offButton, bool trueOrFalse);
    // Enables or disables the collider of every object of `offCollider`.
    static void CollidersOff(const std::vector<engine::Ref<engine::SceneObject>>& offCollider, bool trueOrFalse);
};

}  // namespace game
