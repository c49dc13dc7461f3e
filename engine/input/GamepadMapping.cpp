/*
 * Turns raw pad values into the input model's axes and button names, without any state of its own.
 * Raw numbers are scaled to unit range, several pads can be merged into one reading, and
 * MapPadAxes then applies the dead zones.
 */
#include "engine/input/GamepadMapping.h"

#include <algorithm>
#include <cmath>

namespace engine {

float StickValue(int raw) {
    // The negative side has one step more; both ends read as full travel.
    const float value = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

float TriggerValue(int raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f); }

float ApplyDeadZone(float value, float deadZone) {
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return 0.0f;
    // Rescaling avoids a jump at the edge of the zone: with a zone of 0.15, a value of -0.575
    // gives 0.425 / 0.85 = 0.5, returned as -0.5.
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
    return std::copysign(scaled, value);
}

PadReadings MergePads(std::span<const PadReadings> pads) {
    PadReadings merged;
    for (const PadReadings& pad : pads) {
        // Compared by magnitude so a full left push beats a slight right one; on a tie the earlier
        // pad stays.
        if (std::fabs(pad.leftX) > std::fabs(merged.leftX)) merged.leftX = pad.leftX;
        merged.leftTrigger = std::max(merged.leftTrigger, pad.leftTrigger);
        merged.rightTrigger = std::max(merged.rightTrigger, pad.rightTrigger);
    }
    return merged;
}

PadAxes MapPadAxes(const PadReadings& pad, const GamepadMapping& mapping) {
    PadAxes axes;
    const float steer = ApplyDeadZone(pad.leftX, mapping.stickDeadZone);
    // A stick at rest leaves the axis unset rather than 0, which tells the caller that the pad
    // makes no claim on it.
    if (steer != 0.0f) axes.horizontal = steer;
    const float pedal = ApplyDeadZone(pad.rightTrigger, mapping.triggerDeadZone);
    const float brake = ApplyDeadZone(pad.leftTrigger, mapping.triggerDeadZone);
    // Both triggers held still count as the pad's: it reads their difference, even 0.
    if (pedal != 0.0f || brake != 0.0f) axes.vertical = pedal - brake;
    return axes;
}

std::string_view VirtualButtonFor(PadButton button) {
    switch (button) {
        case PadButton::Start: return "Pause";
        case PadButton::South: return "Camera";
        case PadButton::East: return "Back";
        case PadButton::North: return "Horn";
        case PadButton::West: return "Reset";
        default: return {};
    }
}

}  // namespace engine
