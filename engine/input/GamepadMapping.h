#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace engine {

// Pad buttons in the layout of SDL's game controller API (south is A on an Xbox pad).
enum class PadButton {
    South, East, West, North, Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Other,
};

// How pads drive the input model.
struct GamepadMapping {
    float stickDeadZone = 0.15f;   // fraction of the stick's travel ignored around its centre, [0, 1)
    float triggerDeadZone = 0.05f; // fraction of a trigger's travel ignored at rest, [0, 1)
};

// What one pad reads now: the left stick's x in [-1, 1], the triggers in [0, 1].
struct PadReadings {
    float leftX = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

// The virtual axes the pads set; none hands the axis back to the keyboard.
struct PadAxes {
    std::optional<float> horizontal;  // left stick x
    std::optional<float> vertical;    // right trigger pedals (+), left trigger brakes (-)
};

// A stick axis as SDL reports it (-32768..32767) in [-1, 1].
float StickValue(int raw);
// A trigger as SDL reports it (0..32767) in [0, 1].
float TriggerValue(int raw);
// `value` with |value| <= deadZone read as 0 and the rest rescaled to start from 0.
float ApplyDeadZone(float value, float deadZone);
// Several pads as one: the stick pushed furthest and the triggers pulled furthest win.
PadReadings MergePads(std::span<const PadReadings> pads);
// The virtual axes for `pad`: each one none when its controls are at rest.
PadAxes MapPadAxes(const PadReadings& pad, const GamepadMapping& mapping);
// The virtual button a pad button presses ("Pause", "Camera", "Back", "Horn", "Reset"), or empty for none.
std::string_view VirtualButtonFor(PadButton button);

}  // namespace engine
