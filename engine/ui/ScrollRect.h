#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A horizontal scroll view: dragging slides its content sideways inside the
// viewport, never past the content's ends.
class ScrollRect : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> content;   // slides; a child of the viewport, usually
    Ref<RectTransform> viewport;  // empty: its own rectangle
    bool clip = true;             // draw and hit only what lies inside the viewport
    UiEvent<float> onValueChanged;  // the new normalised position

    // 0 with the content's left edge on the viewport's left edge, 1 with its
    // right edge on the viewport's right edge; 0 when the content is no wider.
    float HorizontalNormalizedPosition() const;
    // Moves the content's anchored x to the position, clamped to [0, 1].
    void SetHorizontalNormalizedPosition(float normalized);
    // The viewport's bound in canvas space.
    Rect ViewportBounds() const;
    bool Dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    // Horizontal extents in the content's parent frame.
    struct Extents {
        float contentMin = 0.0f;
        float contentMax = 0.0f;
        float viewMin = 0.0f;
        float viewMax = 0.0f;
        float Range() const { return (contentMax - contentMin) - (viewMax - viewMin); }
    };
    std::optional<Extents> Measure() const;
    // Places the content's left edge at `normalized` without notifying; returns the clamped value.
    float Place(float normalized, const Extents& extents);

    bool dragging_ = false;
};

}  // namespace engine
