#pragma once

#include <memory>
#include <string>

#include "engine/input/GamepadMapping.h"
#include "engine/math/Glm.h"
#include "engine/ui/Canvas.h"

union SDL_Event;

namespace engine {

class Input;

struct SdlInputDesc {
    CanvasScaler scaler{};      // window pixels to reference pixels; match the game's canvases
    GamepadMapping gamepad{};
    bool gamepads = true;       // open pads through SDL's game controller API, hot-plugged
    bool deviceTilt = true;     // read the device's own accelerometer when SDL reports one
    bool gamepadTilt = false;   // read a pad's accelerometer too (most desktop pads have none)
};

// Turns SDL's keyboard, mouse, touch, game controller and sensor events into the
// input model's keys, pointers, virtual axes and buttons, and tilt. The window
// feeds it every event it does not keep for itself.
//
// The mouse is a pointer of its own and fingers are touches; SDL's synthesis of
// one from the other is off, so a tap reaches the UI once.
class SdlInputDevice {
public:
    // Starts SDL's controller and sensor parts as asked; without them it still reads keys and pointers.
    explicit SdlInputDevice(SdlInputDesc desc = {});
    ~SdlInputDevice();
    SdlInputDevice(const SdlInputDevice&) = delete;
    SdlInputDevice& operator=(const SdlInputDevice&) = delete;

    // The window's size in the coordinates its pointer events use; a zero or negative size is
    // ignored with an error line.
    void SetWindowSize(Vec2 size);
    Vec2 WindowSize() const { return windowSize_; }
    const SdlInputDesc& Desc() const { return desc_; }

    // Feeds one SDL event to `input`; true when it was an input event.
    bool HandleEvent(const SDL_Event& event, Input& input);
    // After a batch of events: the pads' virtual axes, set while a control is off its rest and
    // handed back to the keyboard once when all are at rest.
    void ApplyPads(Input& input);

    // Pads open now.
    int GamepadCount() const;
    // True when an accelerometer is open.
    bool HasTilt() const;

private:
    struct Impl;
    void OpenPad(int deviceIndex);
    void ClosePad(int instanceId, Input& input);
    void UpdatePadButtons(Input& input);
    Vec2 ToReference(Vec2 windowPixel) const;
    int FingerIndex(long long touchId, long long fingerId, bool create);

    SdlInputDesc desc_;
    Vec2 windowSize_{1280.0f, 720.0f};
    std::unique_ptr<Impl> impl_;
};

// An accelerometer reading as SDL gives it (metres per second squared, +Y up when held
// upright) as the model's tilt in g units, (0, 0, -1) lying flat face up.
Vec3 TiltFromAccelerometer(Vec3 metresPerSecondSquared);

// The input model's name for an SDL key code ("a", "space", "left shift", "f11"), or empty for none.
std::string KeyNameFor(int sdlKeycode);

}  // namespace engine
