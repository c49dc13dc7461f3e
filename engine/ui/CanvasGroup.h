#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class SceneObject;

// Fades and locks a whole subtree: it applies to its own object and every
// descendant. A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;          // clamped to [0, 1] where it is applied
    bool interactable = true;    // false locks every selectable below
    bool blocksRaycasts = true;  // false lets the pointer pass through everything below

    // Product of the alphas of the enabled groups on `object` and above it.
    static float EffectiveAlpha(const SceneObject& object);
    // True when no enabled group on `object` or above it is non-interactable.
    static bool AllowsInteraction(const SceneObject& object);
    // True when no enabled group on `object` or above it lets raycasts through.
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine
