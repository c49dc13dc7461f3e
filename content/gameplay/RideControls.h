#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace content {

// An on-screen button that pushes a virtual axis while a finger holds it: the pedal and
// brake buttons push "Vertical", the steering buttons "Horizontal". Buttons on one axis add
// up; with none held the axis goes back to the keyboard and pads.
class VirtualAxisButton : public engine::Behaviour, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    VirtualAxisButton(std::string axisName, float axisValue) : axis(std::move(axisName)), value(axisValue) {}

    std::string axis;
    float value = 1.0f;  // -1 to 1, added while held

    // True while a finger or the mouse holds it down.
    bool Held() const { return held_; }

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    void SetHeld(bool held);
    bool held_ = false;
};

// Keys and pad buttons that call screen operations: each binding fires on the frame its key
// or virtual button goes down, paused or not.
class KeyShortcuts : public engine::Behaviour {
public:
    struct Binding {
        std::vector<std::string> keys;  // key names or virtual button names
        std::function<void()> call;
    };
    std::vector<Binding> bindings;

    void Update() override;
};

}  // namespace content
