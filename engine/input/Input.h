#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Glm.h"

namespace engine {

struct InputState;

// The input model the game reads. Devices feed it events between BeginFrame and Update;
// the game reads it after Update. It never talks to a device itself.
//
// Pressed state (keys, mouse buttons, virtual buttons): pressing what is already held, or
// releasing what is not held, changes nothing. Something pressed and released within one
// frame reports both down and up that frame and is not held.
class Input {
public:
    // Frame boundary: ends the "this frame" sets (down/up, touches that ended, deltas) before new events arrive.
    void BeginFrame();

    // Keys by name: "a".."z", "0".."9", "space", "return", "escape", "left", "right", "up", "down",
    // "left shift", "tab", "backspace", "f1".."f12", ...; any string works. Names ignore ASCII case.
    void PressKey(std::string_view name);
    // Releases a held key; a key that is not held is left alone.
    void ReleaseKey(std::string_view name);
    // True while the key is held.
    bool GetKey(std::string_view name) const;
    // True on the frame the key went down.
    bool GetKeyDown(std::string_view name) const;
    // True on the frame the key went up.
    bool GetKeyUp(std::string_view name) const;
    // True when a key or mouse button went down or a touch began this frame (virtual buttons do not count).
    bool AnyKeyDown() const;
    // True while a key or mouse button is held or a finger is on the screen.
    bool AnyKey() const;

    // Named axes: "Horizontal" (a/d, left/right) and "Vertical" (w/s, up/down) move toward their
    // keys' target at 3 per second, fall back to 0 at 3 per second, and snap to 0 when reversing;
    // both keys of an axis held read as 0. "Jump" (space) is 0 or 1 with no smoothing.
    // "Mouse X" and "Mouse Y" are the mouse's and the first finger's movement this frame in
    // reference pixels times 0.1, and "Mouse ScrollWheel" the scroll this frame; these three are
    // not clamped. Any other name reads only its virtual axis, else 0.
    // A virtual axis overrides the device value while set, even at 0, except that when both are
    // non-zero the larger magnitude wins (the virtual one on a tie).
    float GetAxis(std::string_view name) const;
    // As GetAxis, with the keyboard part unsmoothed: -1, 0 or 1.
    float GetAxisRaw(std::string_view name) const;
    // Sets a virtual axis (on-screen control, gamepad); value clamped to [-1, 1]. Names are exact.
    void SetVirtualAxis(std::string_view name, float value);
    // Hands the axis back to the devices.
    void ClearVirtualAxis(std::string_view name);

    // Virtual buttons (on-screen buttons, gamepad buttons) by exact name, with down/up this frame.
    void SetVirtualButton(std::string_view name, bool pressed);
    // True while the virtual button, or a key of the axis of the same name ("Jump": space), is held.
    bool GetButton(std::string_view name) const;
    // True on the frame the virtual button or one of the axis's keys went down.
    bool GetButtonDown(std::string_view name) const;
    // True on the frame the virtual button or one of the axis's keys went up.
    bool GetButtonUp(std::string_view name) const;

    // Touches in reference pixels (1280 x 720, origin bottom-left). The mouse is its own pointer
    // and never shows up as a touch.
    // A finger that goes down is Began that frame, then Stationary or Moved, Ended on the frame it
    // goes up and gone the frame after. One that goes down and up within a frame is Began that
    // frame and Ended the next, so its beginning is never missed. A down for a finger already
    // down is a move; a move or up for a finger that is not down is ignored.
    void PointerDown(int fingerId, Vec2 position);
    // Moves a finger that is down.
    void PointerMove(int fingerId, Vec2 position);
    // Lifts a finger that is down, at position.
    void PointerUp(int fingerId, Vec2 position);
    // The system took the finger away: Canceled this frame, gone the next, never Ended.
    void PointerCancel(int fingerId);
    // Touches this frame, including those that ended or were canceled this frame.
    int TouchCount() const;
    // The touch at index, 0 <= index < TouchCount(), in the order the fingers went down.
    Touch GetTouch(int index) const;
    // All touches this frame, in the order the fingers went down.
    const std::vector<Touch>& Touches() const;

    // Position of the last pointer event, mouse or finger, in reference pixels.
    Vec2 MousePosition() const;
    // Mouse buttons: 0 left, 1 right, 2 middle. True while held.
    bool GetMouseButton(int button) const;
    // True on the frame the mouse button went down.
    bool GetMouseButtonDown(int button) const;
    // True on the frame the mouse button went up.
    bool GetMouseButtonUp(int button) const;
    // A mouse button changed at position (which also moves the mouse there).
    void MouseButton(int button, bool pressed, Vec2 position);
    // The mouse moved to position; the first mouse event ever counts as no movement.
    void MouseMove(Vec2 position);
    // Scroll wheel movement, added up over the frame.
    void Scroll(float amount);

    // Tilt: acceleration in g units, (0,0,-1) when the phone lies flat (set by a device when it reports one).
    // Reads as lying flat until a device reports.
    void SetAcceleration(Vec3 g);
    // The last acceleration reported, in g units.
    Vec3 Acceleration() const;

    // Advances axis smoothing; called once a frame with the frame's real duration in seconds.
    // Then runs the update hook, if any.
    void Update(float deltaSeconds);
    // Called at the end of every Update with the frame's seconds, after the smoothing and before
    // anything reads the frame: a recorder takes the state there, a player replaces it. One hook
    // at a time; an empty one removes it.
    void SetUpdateHook(std::function<void(Input&, float)> hook);
    bool HasUpdateHook() const { return static_cast<bool>(updateHook_); }

    // Everything the game can read this frame, and the little kept between frames.
    InputState Capture() const;
    // Puts back a captured state exactly, replacing everything the devices reported.
    void Restore(const InputState& state);
    // Everything released with no up reported, touches dropped, axes and virtual axes cleared.
    // Pointer position and tilt are kept: they are readings, not something held.
    void Reset();

private:
    struct PressState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    using NamedStates = std::map<std::string, PressState, std::less<>>;

    static void Press(PressState& state);
    static void Release(PressState& state);
    static const PressState* Find(const NamedStates& states, std::string_view name);
    const PressState* FindKey(std::string_view name) const;
    float RawKeyAxis(std::string_view name) const;
    float Combine(std::string_view name, float deviceValue) const;
    bool AnyAxisKey(std::string_view name, bool PressState::*flag) const;
    Touch* FindLiveTouch(int fingerId);
    bool IsPendingUp(int fingerId) const;
    void MoveTouch(Touch& touch, Vec2 position);

    NamedStates keys_;
    NamedStates virtualButtons_;
    std::map<int, PressState> mouseButtons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::vector<Touch> touches_;
    std::vector<int> pendingUps_;  // fingers that went down and up this frame; they end next frame
    bool touchBegan_ = false;
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    Vec2 pointerPosition_{0.0f};
    Vec2 mousePosition_{0.0f};
    bool mouseSeen_ = false;
    Vec2 pointerDelta_{0.0f};
    float scroll_ = 0.0f;
    Vec3 acceleration_{0.0f, 0.0f, -1.0f};
    std::function<void(Input&, float)> updateHook_;
};

}  // namespace engine
