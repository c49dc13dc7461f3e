/*
 * Applies canvas group fading to a copy, so the stored color stays unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

Vec4 Graphic::EffectiveColor() const {
    Vec4 c = color;
    c.a *= CanvasGroup::EffectiveAlpha(Object());
    return c;
}

}  // namespace engine
