/*
 * Feeds SDL events to the input model and keeps the little state needed between them. HandleEvent
 * passes keys, pointers, the wheel and tilt on at once, converting positions from window to
 * reference coordinates first. Gamepads take a longer path: each open pad has a record of its
 * latest readings and pressed buttons, button changes go out during the event, and stick and
 * trigger readings wait until ApplyPads merges the pads after a batch. The window size should be
 * set before pointer events arrive, because both mouse and finger positions are scaled by it.
 */
#include "engine/input/SdlInputDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlContext.h"

namespace engine {
namespace {

constexpr const char* kCategory = "input";
// The virtual buttons UpdatePadButtons looks for. A name that VirtualButtonFor can give but that
// is not listed here never reaches Input from a pad.
constexpr std::string_view kPadButtons[] = {"Pause", "Camera", "Back"};

// The latest known state of one open gamepad. Copying it copies the plain handle, so closing is
// left to ClosePad and the destructor.
struct Pad {
    SDL_GameController* controller = nullptr;
    // SDL's instance id, which later events carry; not the device index used to open the pad.
    SDL_JoystickID id = -1;
    PadReadings readings;
    std::uint32_t buttons = 0;  // bit per SDL_GameControllerButton
    bool tilt = false;
};

PadButton ToPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Other;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, while the model wants right before middle, so
// those two cannot be had by subtracting one.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return static_cast<int>(button) - 1;  // extra buttons follow on: x1 is 3, x2 is 4
    }
}

// NaN fails the comparisons with zero, and the isfinite calls are what turn away infinity.
bool FiniteSize(Vec2 size) { return size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y); }

// Gives back a usable dead zone, falling back with an error line. The test is written so that NaN
// fails it too; 0 is accepted and 1 is not.
float CheckedDeadZone(float value, float fallback, const char* what) {
    if (value >= 0.0f && value < 1.0f) return value;
    Log::Error(kCategory, std::string("a gamepad ") + what + " dead zone must be in [0, 1), not " +
                              std::to_string(value) + "; using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

// SDL handles and the state kept between events. The device's destructor body closes the pads and
// the accelerometer before this struct, and with it the two guards, is destroyed.
struct SdlInputDevice::Impl {
    SdlPartGuard controllers;
    SdlPartGuard sensors;
    std::vector<Pad> pads;
    SDL_Sensor* accelerometer = nullptr;
    // Model finger number by touch device and finger id. An entry lives from the finger's down
    // event to its up event.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
    bool horizontalSet = false;  // the pads hold the virtual axis now
    bool verticalSet = false;
    // What was last sent to Input for each name, so that only changes are sent. The keys view the
    // literals in kPadButtons, which outlive the map.
    std::map<std::string_view, bool> padButtonsHeld;

    // The result points into the vector, so it must not be kept across OpenPad or ClosePad, which
    // may move the elements. Null means the pad is not open here, and callers drop the event.
    Pad* FindPad(SDL_JoystickID id) {
        for (Pad& pad : pads)
            if (pad.id == id) return &pad;
        return nullptr;
    }
};

// Lying flat face up, SDL reads about (0, 0, 9.81); negated and divided by standard gravity that
// becomes (0, 0, -1).
Vec3 TiltFromAccelerometer(Vec3 metresPerSecondSquared) {
    // SDL measures the push that holds the device up; the model reports gravity's pull.
    return -metresPerSecondSquared / SDL_STANDARD_GRAVITY;
}

// Letter and digit key codes equal their ASCII characters, lower case for letters, so they convert
// directly. The switch fixes the names of common keys, and the rest fall back to SDL's names.
std::string KeyNameFor(int sdlKeycode) {
    const auto key = static_cast<SDL_Keycode>(sdlKeycode);
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>(key));
    // F1 to F12 have consecutive codes: SDLK_F11 is 10 past SDLK_F1, which gives "f11". Higher
    // function keys are named by the fallback below.
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_SPACE: return "space";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_ESCAPE: return "escape";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        case SDLK_TAB: return "tab";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_DELETE: return "delete";
        // HandleEvent drops a key whose name is empty.
        case SDLK_UNKNOWN: return {};
        default: break;
    }
    // Anything else by SDL's own name, lower-cased the way the model's names run.
    std::string name = SDL_GetKeyName(key);
    // Going through unsigned char matters because tolower is undefined for negative values, which
    // the bytes of a non-ASCII key name can be where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Settings are corrected in desc_ itself, so Desc() shows the values really in use and later code
// need not check them again.
SdlInputDevice::SdlInputDevice(SdlInputDesc desc) : desc_(std::move(desc)), impl_(std::make_unique<Impl>()) {
    const GamepadMapping defaults;
    desc_.gamepad.stickDeadZone = CheckedDeadZone(desc_.gamepad.stickDeadZone, defaults.stickDeadZone, "stick");
    desc_.gamepad.triggerDeadZone =
        CheckedDeadZone(desc_.gamepad.triggerDeadZone, defaults.triggerDeadZone, "trigger");
    if (!FiniteSize(desc_.scaler.referenceResolution)) {
        Log::Error(kCategory, "the input's reference resolution must be above zero; using 1280 x 720");
        desc_.scaler.referenceResolution = Vec2(1280.0f, 720.0f);
    }
    // Pads already plugged in arrive as "added" events, like any pad plugged in later.
    if (desc_.gamepads) impl_->controllers = SdlPartGuard(SdlPart::Controllers, kCategory);
    // One sensor part serves both the device's accelerometer and those in pads, so either option
    // starts it.
    if (desc_.deviceTilt || desc_.gamepadTilt) impl_->sensors = SdlPartGuard(SdlPart::Sensors, kCategory);
    if (desc_.deviceTilt && impl_->sensors.Started()) {
        // Stops at the first accelerometer that opens; one that fails to open is logged and the
        // search goes on.
        for (int i = 0; i < SDL_NumSensors() && !impl_->accelerometer; ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            impl_->accelerometer = SDL_SensorOpen(i);
            if (!impl_->accelerometer) Log::Error(kCategory, "cannot open the accelerometer: " + SdlError());
        }
    }
}

SdlInputDevice::~SdlInputDevice() {
    for (Pad& pad : impl_->pads) SDL_GameControllerClose(pad.controller);
    if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
}

// A refused size leaves the previous one in force, so pointer scaling never works with a zero or
// non-finite window size.
void SdlInputDevice::SetWindowSize(Vec2 size) {
    if (!FiniteSize(size)) {
        Log::Error(kCategory, "ignored a window size of " + std::to_string(size.x) + " x " + std::to_string(size.y));
        return;
    }
    windowSize_ = size;
}

Vec2 SdlInputDevice::ToReference(Vec2 windowPixel) const {
    return desc_.scaler.WindowToReference(windowPixel, windowSize_);
}

int SdlInputDevice::GamepadCount() const { return static_cast<int>(impl_->pads.size()); }

// A pad counts only if its accelerometer was enabled successfully when it was opened.
bool SdlInputDevice::HasTilt() const {
    if (impl_->accelerometer) return true;
    return std::any_of(impl_->pads.begin(), impl_->pads.end(), [](const Pad& pad) { return pad.tilt; });
}

// Gives the model's number for an SDL finger. Only a down event passes `create`; for others an
// unknown finger gives -1. A finger already known keeps its number even if `create` is set.
int SdlInputDevice::FingerIndex(long long touchId, long long fingerId, bool create) {
    const auto key = std::make_pair(static_cast<SDL_TouchID>(touchId), static_cast<SDL_FingerID>(fingerId));
    if (const auto it = impl_->fingers.find(key); it != impl_->fingers.end()) return it->second;
    if (!create) return -1;
    // SDL's finger ids are large and arbitrary; the model numbers fingers from 0, reusing freed numbers.
    int index = 0;
    // Finds the lowest number not in use: with fingers 0 and 2 down, the next one to land becomes
    // 1.
    while (std::any_of(impl_->fingers.begin(), impl_->fingers.end(),
                       [&](const auto& entry) { return entry.second == index; }))
        ++index;
    impl_->fingers.emplace(key, index);
    return index;
}

// Takes a device index, which is only a position in SDL's current device list, and turns it into
// the lasting instance id. A pad that is already open is left alone, so a repeated "added" event
// does not create a second record.
void SdlInputDevice::OpenPad(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (impl_->FindPad(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Error(kCategory, "cannot open gamepad " + std::to_string(deviceIndex) + ": " + SdlError());
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // The pad's sensor reports nothing until it is enabled, and a failure just leaves the pad
    // without tilt.
    if (desc_.gamepadTilt && SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL))
        pad.tilt = SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(kCategory, std::string("gamepad connected: ") + (name ? name : "unnamed"));
    impl_->pads.push_back(pad);
}

// Takes an instance id, unlike OpenPad. The record is erased before the buttons are worked out
// again, so the lost pad no longer counts while a button held on another pad stays held.
void SdlInputDevice::ClosePad(int instanceId, Input& input) {
    const auto it = std::find_if(impl_->pads.begin(), impl_->pads.end(),
                                 [&](const Pad& pad) { return pad.id == instanceId; });
    if (it == impl_->pads.end()) return;
    SDL_GameControllerClose(it->controller);
    impl_->pads.erase(it);
    Log::Info(kCategory, "gamepad disconnected");
    // What the pad held lets go; its axes go back with the next ApplyPads.
    UpdatePadButtons(input);
}

// Works out each virtual button afresh from all the pads and sends only the differences. If two
// pads hold "Pause" and one lets go, it is still held and nothing is sent.
void SdlInputDevice::UpdatePadButtons(Input& input) {
    for (std::string_view name : kPadButtons) {
        // Once true, this ends the button loop for this pad and the ones after it, so a later
        // button cannot overwrite the match with false.
        bool held = false;
        for (const Pad& pad : impl_->pads)
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && !held; ++b)
                held = (pad.buttons & (1u << b)) && VirtualButtonFor(ToPadButton(static_cast<Uint8>(b))) == name;
        // A name seen for the first time starts as false, so an untouched button causes no call.
        bool& wasHeld = impl_->padButtonsHeld[name];
        if (held != wasHeld) input.SetVirtualButton(name, held);
        wasHeld = held;
    }
}

// Merges the pads' stored readings into one set, so several pads drive the same two axes. Button
// state is not touched here.
void SdlInputDevice::ApplyPads(Input& input) {
    std::vector<PadReadings> readings;
    readings.reserve(impl_->pads.size());
    for (const Pad& pad : impl_->pads) readings.push_back(pad.readings);
    const PadAxes axes = MapPadAxes(MergePads(readings), desc_.gamepad);
    // At rest the axis goes back to the keyboard once; a virtual 0 would hold the keyboard off.
    auto apply = [&](const char* name, const std::optional<float>& value, bool& set) {
        // For readings giving 0.5, none, none over three calls, the axis is set, then cleared,
        // then left alone.
        if (value) input.SetVirtualAxis(name, *value);
        else if (set) input.ClearVirtualAxis(name);
        set = value.has_value();
    };
    apply("Horizontal", axes.horizontal, impl_->horizontalSet);
    apply("Vertical", axes.vertical, impl_->verticalSet);
}

// True means the event type belongs to input, even when the event itself was dropped, such as a
// key repeat or an event from an unknown pad.
bool SdlInputDevice::HandleEvent(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat sends further down events for a held key; only the first is
            // a press.
            if (event.key.repeat) return true;
            const std::string name = KeyNameFor(event.key.keysym.sym);
            if (name.empty()) return true;
            if (event.type == SDL_KEYDOWN) input.PressKey(name);
            else input.ReleaseKey(name);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL marks mouse events it made from touches with this id. The finger events below
            // already cover them, so letting them through would count one touch twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.MouseMove(ToReference(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const Vec2 at = ToReference(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            input.MouseButton(MouseButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN, at);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            const float amount = event.wheel.preciseY;
            // A flipped wheel reports its values with the opposite sign, so negating them restores
            // the usual direction.
            input.Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -amount : amount);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, so they are scaled to window
            // coordinates first: (0.5, 0.25) in a 1280 x 720 window is (640, 180).
            const Vec2 at = ToReference(Vec2(event.tfinger.x, event.tfinger.y) * windowSize_);
            const int finger = FingerIndex(event.tfinger.touchId, event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0) return true;  // a move or lift of a finger we never saw go down
            if (event.type == SDL_FINGERDOWN) {
                input.PointerDown(finger, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.PointerMove(finger, at);
            } else {
                input.PointerUp(finger, at);
                // Frees the number for the next finger, after PointerUp has used it.
                impl_->fingers.erase(std::make_pair(event.tfinger.touchId, event.tfinger.fingerId));
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event `which` is a device index, but in the "removed" event below it is an
            // instance id; the two must not be mixed.
            OpenPad(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which, input);
            return true;
        // Only stores the reading; Input sees it at the next ApplyPads. Axes other than the left
        // stick's X and the triggers are ignored.
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = impl_->FindPad(event.caxis.which);
            if (!pad) return true;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad->readings.leftX = StickValue(event.caxis.value); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    pad->readings.leftTrigger = TriggerValue(event.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    pad->readings.rightTrigger = TriggerValue(event.caxis.value);
                    break;
                default: break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = impl_->FindPad(event.cbutton.which);
            // The range check also keeps the shift below within the bits of the mask.
            if (!pad || event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return true;
            const std::uint32_t bit = 1u << event.cbutton.button;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) pad->buttons |= bit;
            else pad->buttons &= ~bit;
            UpdatePadButtons(input);
            return true;
        }
        case SDL_SENSORUPDATE:
            // Other sensors may report through the same event, so the instance id must match the
            // accelerometer opened by the constructor.
            if (!impl_->accelerometer || event.sensor.which != SDL_SensorGetInstanceID(impl_->accelerometer))
                return true;
            input.SetAcceleration(
                TiltFromAccelerometer(Vec3(event.sensor.data[0], event.sensor.data[1], event.sensor.data[2])));
            return true;
        case SDL_CONTROLLERSENSORUPDATE: {
            const Pad* pad = impl_->FindPad(event.csensor.which);
            // Pads can also report a gyroscope through this event, and its readings are not a
            // tilt. Device and pad tilt go to the same SetAcceleration call, with no choice made
            // between them here.
            if (!pad || !pad->tilt || event.csensor.sensor != SDL_SENSOR_ACCEL) return true;
            input.SetAcceleration(
                TiltFromAccelerometer(Vec3(event.csensor.data[0], event.csensor.data[1], event.csensor.data[2])));
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
