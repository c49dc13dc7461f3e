#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace packages::vehicle_physics {

// An on-screen control held by a finger: its input is 1 while held and 0 otherwise.
class TouchButton : public engine::Behaviour, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    // 0 or 1.
    float input = 0.0f;
    bool pressing = false;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    // A hidden button lets go.
    void OnDisable() override;
};

}  // namespace packages::vehicle_physics
