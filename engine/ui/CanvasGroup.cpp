/*
 * Works out the combined effect of the enabled groups on an object and its ancestors, walking up
 * the tree afresh on every query.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
template <typename F>
void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const Transform* t = &object.transform; t; t = t->Parent())
        for (CanvasGroup* g : t->Object().GetComponents<CanvasGroup>())
            if (g->Enabled()) visit(*g);
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    // Each alpha is clamped before multiplying, so a group set to 2 cannot brighten a parent at
    // 0.5.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    // One refusal anywhere up the chain is final; a nearer group cannot lift it.
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
