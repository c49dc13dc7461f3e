#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Something drawn in a canvas, filling its object's rectangle.
class Graphic : public Behaviour {
public:
    Vec4 color{1.0f};           // red, green, blue, alpha, each 0..1
    bool raycastTarget = true;  // the pointer can hit it

    // Its colour with alpha multiplied by the canvas groups above.
    Vec4 EffectiveColor() const;
    // Its object's frame in canvas space.
    RectFrame Frame() const { return RectTransform::FrameOf(Object()); }

protected:
    Graphic() = default;
};

}  // namespace engine
