#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// A pointer-event dispatcher: code adds handlers for pointer down, begin of drag, drag and
// end of drag at run time, and each event calls every handler of its kind in the order added.
class EventTrigger : public Behaviour,
                     public PointerDownHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
public:
    using Handler = std::function<void(const PointerEventData&)>;
    std::vector<Handler> onPointerDown;
    std::vector<Handler> onBeginDrag;
    std::vector<Handler> onDrag;
    std::vector<Handler> onEndDrag;

    void OnPointerDown(const PointerEventData& data) override { Call(onPointerDown, data); }
    void OnBeginDrag(const PointerEventData& data) override { Call(onBeginDrag, data); }
    void OnDrag(const PointerEventData& data) override { Call(onDrag, data); }
    void OnEndDrag(const PointerEventData& data) override { Call(onEndDrag, data); }

private:
    static void Call(const std::vector<Handler>& handlers, const PointerEventData& data) {
        // A handler may add handlers; the ones added now wait for the next event.
        const std::vector<Handler> copy = handlers;
        for (const Handler& h : copy)
            if (h) h(data);
    }
};

}  // namespace engine
