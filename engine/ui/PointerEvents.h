#pragma once

#include "engine/math/Glm.h"

namespace engine {

// One pointer event, positions in reference pixels (canvas space, origin bottom-left).
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};          // movement since the pointer's previous event
    Vec2 pressPosition{0.0f};  // where the pointer went down
};

// Mixins a behaviour inherits beside Behaviour to receive pointer events. The UI
// system delivers each event to the hit object, or to its nearest ancestor with a
// handler of that kind, calling every active and enabled handler there.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Goes to the object that took the pointer down, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Released over the same handler it went down on, with no drag taken by another object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
    // False makes the drag begin on the first movement instead of after the drag threshold.
    virtual bool UseDragThreshold() const { return true; }
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
