#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/ui/PointerEvents.h"

namespace packages::vehicle_physics {

// The package's own touch wheel: a finger turns it about the centre of its rectangle,
// released it springs back; its input is the angle over the largest angle, -1 to 1.
class SteeringWheel : public engine::Behaviour,
                      public engine::PointerDownHandler,
                      public engine::DragHandler,
                      public engine::PointerUpHandler {
public:
    float maximumSteerAngle = 270.0f;  // degrees either way, above 0
    float resetSpeed = 600.0f;         // degrees per second of game time back toward the centre
    float angle = 0.0f;                // degrees, positive = turned clockwise (right)
    float input = 0.0f;                // -1 to 1
    bool pressed = false;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    bool UseDragThreshold() const override { return false; }
    void OnPointerUp(const engine::PointerEventData& data) override;
    void Update() override;

protected:
    void OnDisable() override;

private:
    engine::Vec2 Centre() const;
    engine::Vec2 last_{0.0f};
};

}  // namespace packages::vehicle_physics
