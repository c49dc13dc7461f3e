/*
 * Feeds synthetic SDL events and a virtual joystick to a window's input device and checks what the
 * Input model then reports. The tests on the offscreen window share one rhythm: Push hands over
 * events, Pump has to run before the model is read, and Frames moves on so that one case's edges
 * do not leak into the next. Pixels and finger positions go in with a top-left origin, and
 * positions are expected back in canvas units from the bottom left. The last four tests need no
 * window: they call the mapping functions directly or build a device by hand.
 */
#include "engine/input/SdlInputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/GamepadMapping.h"
#include "engine/input/Input.h"
#include "tests/engine/platform/OffscreenWindowFixture.h"

namespace engine {
namespace {

using SdlInputDeviceTest = testsupport::OffscreenWindowFixture;

// Checks each component on its own, so a failure shows which axis is off. The tolerance of a
// thousandth of a unit leaves room for float rounding when pixels are scaled to the canvas.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Takes every key through a full press and release before the next one starts, so a key that stuck
// would show in its own trace. The expected names are lower case throughout, and two-word names
// keep their space, as in "left shift".
TEST_F(SdlInputDeviceTest, KeysReachTheModelByTheirNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {
        {SDLK_a, "a"},           {SDLK_w, "w"},           {SDLK_z, "z"},         {SDLK_0, "0"},
        {SDLK_9, "9"},           {SDLK_SPACE, "space"},   {SDLK_RETURN, "return"}, {SDLK_ESCAPE, "escape"},
        {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},   {SDLK_UP, "up"},       {SDLK_DOWN, "down"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"}, {SDLK_LCTRL, "left ctrl"},
        {SDLK_TAB, "tab"},       {SDLK_BACKSPACE, "backspace"}, {SDLK_F1, "f1"}, {SDLK_F12, "f12"},
    };
    Input& input = Rt().input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push(Key(SDL_KEYDOWN, c.key));
        Pump();
        EXPECT_TRUE(input.GetKeyDown(c.name));
        EXPECT_TRUE(input.GetKey(c.name));
        // A frame passes between press and release, so the down edge and the up edge are not mixed
        // in the same frame.
        Frames(1);
        Push(Key(SDL_KEYUP, c.key));
        Pump();
        EXPECT_TRUE(input.GetKeyUp(c.name));
        EXPECT_FALSE(input.GetKey(c.name));
        Frames(1);
    }
    // Held keys drive the model's axes like any key.
    Push(Key(SDL_KEYDOWN, SDLK_d));
    Pump();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
}

// One window size with one pixel in it, shared by the mouse and the touch test. At 1920 x 1080 the
// scale is 1.5, so pixel (960, 270) becomes x = 960 / 1.5 = 640 and y = (1080 - 270) / 1.5 = 540.
// At 1000 x 1000 the scale of 25/24 equals the geometric mean of 1000/1280 and 1000/720, which
// gives x = 500 * 24/25 = 480 and y = 750 * 24/25 = 720 on a 960 x 960 canvas.
struct PointerCase {
    const char* name;
    int width;
    int height;
    glm::ivec2 pixel;   // window pixel, origin top-left
    Vec2 reference;     // where the model must see it, origin bottom-left
};

// At 16:9 the canvas is the reference; at 1000 x 1000 it scales by 25/24 and grows taller.
const PointerCase kPointerCases[] = {
    {"1280 x 720", 1280, 720, {640, 180}, {640.0f, 540.0f}},
    {"1920 x 1080", 1920, 1080, {960, 270}, {640.0f, 540.0f}},
    {"1920 x 1080 top right", 1920, 1080, {1920, 0}, {1280.0f, 720.0f}},
    {"1000 x 1000", 1000, 1000, {500, 250}, {480.0f, 720.0f}},
};

TEST_F(SdlInputDeviceTest, MouseEventsArriveInReferenceUnitsAtAnyWindowSize) {
    Input& input = Rt().input;
    for (const PointerCase& c : kPointerCases) {
        SCOPED_TRACE(c.name);
        // Stops the test on failure, because every expected position below depends on the new size
        // being in force.
        ASSERT_TRUE(window->SetSize(c.width, c.height));
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window->Id();
        motion.motion.x = c.pixel.x;
        motion.motion.y = c.pixel.y;
        Push(motion);
        Pump();
        ExpectNear(input.MousePosition(), c.reference);
        Frames(1);

        // A button goes down where it is pressed; the bottom-left pixel is the canvas origin.
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, c.height));
        Pump();
        EXPECT_TRUE(input.GetMouseButtonDown(0));
        ExpectNear(input.MousePosition(), Vec2(0.0f));
        EXPECT_EQ(input.TouchCount(), 0) << "the mouse is never a touch";
        Push(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.pixel.x, c.pixel.y));
        Pump();
        EXPECT_TRUE(input.GetMouseButtonUp(0));
        ExpectNear(input.MousePosition(), c.reference);
        Frames(1);
    }
}

// SDL numbers the middle button 2 and the right one 3, while the model has right as 1 and middle
// as 2. Subtracting one from SDL's number would therefore swap those two, which is why all three
// are checked.
TEST_F(SdlInputDeviceTest, MouseButtonsMapToTheModelsNumbersAndTouchMiceAreIgnored) {
    struct Case {
        Uint8 sdlButton;
        int button;
    };
    Input& input = Rt().input;
    for (const Case& c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
        SCOPED_TRACE(c.button);
        Push(MouseButton(SDL_MOUSEBUTTONDOWN, c.sdlButton, 10, 10));
        Pump();
        EXPECT_TRUE(input.GetMouseButton(c.button));
        Push(MouseButton(SDL_MOUSEBUTTONUP, c.sdlButton, 10, 10));
        Pump();
        EXPECT_FALSE(input.GetMouseButton(c.button));
        Frames(1);
    }
    // A click SDL made up from a finger would reach the UI twice.
    SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    // SDL marks mouse events it makes from touches with this id. It is the one thing that tells
    // this click from the real left click that was accepted in the loop above.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Push(fromTouch);
    Pump();
    EXPECT_FALSE(input.GetMouseButton(0));
}

// SDL reports a reversed wheel through the direction field and leaves the sign of y alone, so a
// flipped 2 must read as -2. Getting exactly -2 in the second pass also shows that the 2 of the
// first pass did not carry over.
TEST_F(SdlInputDeviceTest, TheWheelScrolls) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "normal");
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = window->Id();
        // The whole and the precise amounts agree, so the expectation holds whichever of the two
        // the device reads.
        wheel.wheel.y = 2;
        wheel.wheel.preciseY = 2.0f;
        wheel.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Push(wheel);
        Pump();
        EXPECT_FLOAT_EQ(Rt().input.GetAxis("Mouse ScrollWheel"), flipped ? -2.0f : 2.0f);
        Frames(1);
    }
}

TEST_F(SdlInputDeviceTest, FingersBecomeTouchesNumberedFromZeroInReferenceUnits) {
    Input& input = Rt().input;
    for (const PointerCase& c : kPointerCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window->SetSize(c.width, c.height));
        // SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards.
        // Pixel (640, 180) at 1280 x 720 is sent as (0.5, 0.25) and must come back as (640, 540),
        // just like the mouse.
        const float x = static_cast<float>(c.pixel.x) / static_cast<float>(c.width);
        const float y = static_cast<float>(c.pixel.y) / static_cast<float>(c.height);
        // SDL's finger ids are arbitrary; the model's count from 0.
        Push(Finger(SDL_FINGERDOWN, 9001, x, y));
        Push(Finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f));
        Pump();
        ASSERT_EQ(input.TouchCount(), 2);
        EXPECT_EQ(input.GetTouch(0).fingerId, 0);
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
        ExpectNear(input.GetTouch(0).position, c.reference);
        EXPECT_EQ(input.GetTouch(1).fingerId, 1);
        ExpectNear(input.GetTouch(1).position, Vec2(0.0f));
        EXPECT_FALSE(input.GetMouseButton(0)) << "a finger is never the mouse";
        Frames(1);

        // The first finger lifts while the second stays down. The ended touch must still be listed
        // for the rest of this frame, so that the game can see the release.
        Push(Finger(SDL_FINGERUP, 9001, x, y));
        Pump();
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
        Frames(1);
        // The freed number goes to the next finger down.
        Push(Finger(SDL_FINGERDOWN, 77, x, y));
        Push(Finger(SDL_FINGERMOTION, 12345, x, y));  // never went down: ignored
        Pump();
        ASSERT_EQ(input.TouchCount(), 2);
        // The place in the list and the finger number differ here. Finger 42 kept number 1 and has
        // moved up to place 0, while the new finger sits in place 1 with the freed number 0.
        EXPECT_EQ(input.GetTouch(1).fingerId, 0);
        Push(Finger(SDL_FINGERUP, 77, x, y));
        Push(Finger(SDL_FINGERUP, 42, 0.0f, 1.0f));
        Pump();
        Frames(2);
        // With both fingers lifted the list must be empty, or the next window size would start
        // with leftover touches and taken numbers.
        EXPECT_EQ(input.TouchCount(), 0);
    }
}

// A virtual joystick's trigger spans the whole axis range: its bottom is a released trigger.
constexpr Sint16 kTriggerReleased = -32768;

// SDL's virtual joystick stands in for a pad being plugged in.
class VirtualPad {
public:
    // Attaches a pad with SDL's full set of controller axes and buttons and no hats. A negative
    // index means that attaching failed, which Plugged reports. The instance id is kept as well,
    // because Axis and Button look up the opened joystick by that id and not by its index.
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        id_ = SDL_JoystickGetDeviceInstanceID(index_);
    }
    // Detaches the pad even when an ASSERT leaves the test early, so it cannot turn up as an extra
    // joystick in a later test.
    ~VirtualPad() { Unplug(); }
    bool Plugged() const { return index_ >= 0; }
    // The device opens it when it hears it was added, so only then can it be moved.
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        // SDL applies a virtual value at its next joystick update, so a change shows in the model
        // after the following Pump.
        SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id_), axis, value);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id_), button, down ? 1 : 0);
    }
    // May be called more than once: the index becomes -1 after the first detach, so the destructor
    // does nothing after an explicit unplug.
    void Unplug() {
        if (index_ < 0) return;
        SDL_JoystickDetachVirtual(index_);  // the only joystick, so its index has not moved
        index_ = -1;
    }

private:
    int index_ = -1;
    SDL_JoystickID id_ = -1;
};

// The steps build on each other. Whatever a step leaves pressed, on the pad or the keyboard, is
// still pressed in the next one, so moving or removing a step changes what the later ones prove.
TEST_F(SdlInputDeviceTest, APluggedPadSteersPedalsBrakesAndPressesButtonsUntilUnplugged) {
    Input& input = Rt().input;
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // The pump lets the device hear of the pad and open it; the count is then asserted, since
    // every later step moves an open pad.
    Pump();
    ASSERT_EQ(window->InputDevice().GamepadCount(), 1);

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(input.GetButtonDown("Pause"));
    EXPECT_TRUE(input.GetButton("Camera"));
    EXPECT_TRUE(input.GetButton("Back"));
    Frames(1);

    // The right trigger has to be let go as well, because two full triggers cancel to 0 instead of
    // giving -1.
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerReleased);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), -1.0f) << "the left trigger brakes";
    EXPECT_TRUE(input.GetButtonUp("Pause"));
    Frames(1);

    // At rest the axes go back to the keyboard: a virtual 0 would hold "d" off.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1000);  // inside the dead zone
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerReleased);
    Push(Key(SDL_KEYDOWN, SDLK_d));
    Push(Key(SDL_KEYDOWN, SDLK_w));
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    // ...and stay there: a pad at rest does not take an on-screen control's axis away either.
    Push(Key(SDL_KEYUP, SDLK_d));
    // With "d" released, -0.5 is a value that neither a key nor the resting pad would give, so
    // reading it back shows which source holds the axis.
    input.SetVirtualAxis("Horizontal", -0.5f);
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -0.5f);
    // The pad and the keyboard must be the only sources left for the unplug step.
    input.ClearVirtualAxis("Horizontal");

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pump();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // The key pulls against the stick, which is still fully right. After unplugging, -1 can only
    // be the keyboard, while 1 would mean that the pad's last value lingered. A and B are also
    // still held from the first step, so their release has to come from the unplugging itself.
    Push(Key(SDL_KEYDOWN, SDLK_a));
    pad.Unplug();
    Pump();
    EXPECT_EQ(window->InputDevice().GamepadCount(), 0);
    EXPECT_FALSE(input.GetButton("Camera")) << "an unplugged pad holds nothing";
    EXPECT_FALSE(input.GetButton("Back"));
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1.0f) << "the keyboard has the axis again";
}

TEST(GamepadMappingTest, ReadingsBecomeVirtualAxesPastTheDeadZones) {
    const GamepadMapping mapping{.stickDeadZone = 0.2f, .triggerDeadZone = 0.1f};
    struct Case {
        const char* name;
        PadReadings pad;
        // An empty optional means the pad leaves the axis to other sources, while 0 means it holds
        // the axis at 0. The row with both triggers pressed depends on that difference.
        std::optional<float> horizontal;
        std::optional<float> vertical;
    };
    // A reading exactly on the dead zone still counts as rest. Past it the remaining travel is
    // stretched back to 0..1: a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and a trigger at 0.55
    // gives (0.55 - 0.1) / 0.9 = 0.5.
    const Case cases[] = {
        {"at rest", {}, std::nullopt, std::nullopt},
        {"inside the dead zones", {.leftX = -0.2f, .leftTrigger = 0.1f, .rightTrigger = 0.05f}, std::nullopt,
         std::nullopt},
        {"full left", {.leftX = -1.0f}, -1.0f, std::nullopt},
        {"past the dead zone starts from 0", {.leftX = 0.6f}, 0.5f, std::nullopt},
        {"full pedal", {.rightTrigger = 1.0f}, std::nullopt, 1.0f},
        {"full brake", {.leftTrigger = 1.0f}, std::nullopt, -1.0f},
        {"both triggers cancel but hold the axis", {.leftTrigger = 1.0f, .rightTrigger = 1.0f}, std::nullopt, 0.0f},
        {"half pedal", {.rightTrigger = 0.55f}, std::nullopt, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadAxes axes = MapPadAxes(c.pad, mapping);
        // Presence is asserted before the values are compared, so both optionals hold a value when
        // they are dereferenced.
        ASSERT_EQ(axes.horizontal.has_value(), c.horizontal.has_value());
        if (c.horizontal) {
            EXPECT_NEAR(*axes.horizontal, *c.horizontal, 1e-6f);
        }
        ASSERT_EQ(axes.vertical.has_value(), c.vertical.has_value());
        if (c.vertical) {
            EXPECT_NEAR(*axes.vertical, *c.vertical, 1e-6f);
        }
    }
}

TEST(GamepadMappingTest, RawValuesPadsAndButtons) {
    // The raw range is lopsided, yet both ends must land on exactly 1 in size. Dividing everything
    // by 32767 would put the left end slightly beyond -1.
    EXPECT_FLOAT_EQ(StickValue(-32768), -1.0f);
    EXPECT_FLOAT_EQ(StickValue(32767), 1.0f);
    EXPECT_FLOAT_EQ(StickValue(0), 0.0f);
    EXPECT_FLOAT_EQ(TriggerValue(32767), 1.0f);
    EXPECT_FLOAT_EQ(TriggerValue(-5), 0.0f);

    // The stick keeps the reading with the larger magnitude, sign included: -0.7 wins over 0.3,
    // where a plain maximum would pick 0.3. Each trigger takes its larger value, so the result can
    // mix both pads.
    const PadReadings pads[] = {{.leftX = 0.3f, .leftTrigger = 0.9f}, {.leftX = -0.7f, .rightTrigger = 0.4f}};
    const PadReadings merged = MergePads(pads);
    EXPECT_FLOAT_EQ(merged.leftX, -0.7f);
    EXPECT_FLOAT_EQ(merged.leftTrigger, 0.9f);
    EXPECT_FLOAT_EQ(merged.rightTrigger, 0.4f);

    struct Case {
        PadButton button;
        std::string_view name;
    };
    for (const Case& c : {Case{PadButton::Start, "Pause"}, Case{PadButton::South, "Camera"},
                          Case{PadButton::East, "Back"}, Case{PadButton::North, "Horn"}, Case{PadButton::West, "Reset"},
                          Case{PadButton::Guide, ""}})
        EXPECT_EQ(VirtualButtonFor(c.button), c.name);
}

// At rest an accelerometer reports the push that holds the device up, in m/s^2. Tilt points the
// way gravity pulls, in g, so each component is divided by standard gravity and negated: half a g
// towards -x becomes 0.5.
TEST(SdlInputTest, AccelerometerReadingsBecomeTiltInG) {
    struct Case {
        const char* name;
        Vec3 reading;
        Vec3 tilt;
    };
    const Case cases[] = {
        {"lying flat face up", {0.0f, 0.0f, SDL_STANDARD_GRAVITY}, {0.0f, 0.0f, -1.0f}},
        {"held upright", {0.0f, SDL_STANDARD_GRAVITY, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"tipped right, half a g", {-0.5f * SDL_STANDARD_GRAVITY, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 tilt = TiltFromAccelerometer(c.reading);
        EXPECT_NEAR(tilt.x, c.tilt.x, 1e-6f);
        EXPECT_NEAR(tilt.y, c.tilt.y, 1e-6f);
        EXPECT_NEAR(tilt.z, c.tilt.z, 1e-6f);
    }
}

TEST(SdlInputTest, BadSettingsAreReplacedByDefaultsWithAnErrorLine) {
    Log::SetEcho(false);
    // The log is shared by the whole process, so it is cleared before each step; otherwise
    // Contains could find a line left by an earlier one.
    Log::Clear();
    // 1.5 lies outside [0, 1), where a dead zone would leave no travel to stretch. The device must
    // still be built, with the default in place of the bad value.
    SdlInputDevice device(SdlInputDesc{.gamepad = {.stickDeadZone = 1.5f}, .gamepads = false, .deviceTilt = false});
    EXPECT_FLOAT_EQ(device.Desc().gamepad.stickDeadZone, GamepadMapping{}.stickDeadZone);
    EXPECT_TRUE(Log::Contains("input: a gamepad stick dead zone must be in [0, 1)"));

    Log::Clear();
    // A width of 0 cannot serve as a scale. The whole size is refused, not just the bad component,
    // and the device keeps the 1280 x 720 it started with.
    device.SetWindowSize(Vec2(0.0f, 720.0f));
    EXPECT_EQ(device.WindowSize(), Vec2(1280.0f, 720.0f));
    EXPECT_TRUE(Log::Contains("input: ignored a window size"));
}

}  // namespace
}  // namespace engine
