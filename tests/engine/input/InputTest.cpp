/*
 * Pins down how Input turns device events into what a game reads in one frame: held, down and up
 * states, smoothed and raw axes, mouse movement and touches. The cycle is BeginFrame, which drops
 * the previous frame's one-frame states, then the events, then Update, which moves the keyboard
 * axes by the elapsed seconds. Tests share no state, since GoogleTest builds a new fixture, and
 * with it a new Input, for each one.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The bare Frame() leaves out Update, so smoothed axes stand still in it; to let time pass without
// events, tests hand the other overload an empty lambda.
class InputTest : public ::testing::Test {
protected:
    // Starts a frame; events sent after it belong to that frame.
    void Frame() { input.BeginFrame(); }
    // Starts a frame, sends its events, then advances smoothing by dt seconds.
    void Frame(const std::function<void()>& events, float dt = kFrame) {
        // The order matters: BeginFrame clears downs, ups and movement, so events sent before it
        // would lose theirs, and Update comes last to smooth toward the keys as they now stand.
        input.BeginFrame();
        events();
        input.Update(dt);
    }

    Input input;
};

TEST_F(InputTest, KeyGoesDownIsHeldThenGoesUp) {
    Frame([&] { input.PressKey("a"); });
    EXPECT_TRUE(input.GetKey("a"));
    EXPECT_TRUE(input.GetKeyDown("a"));
    EXPECT_FALSE(input.GetKeyUp("a"));

    Frame();
    EXPECT_TRUE(input.GetKey("a"));
    EXPECT_FALSE(input.GetKeyDown("a"));

    Frame([&] { input.ReleaseKey("a"); });
    EXPECT_FALSE(input.GetKey("a"));
    EXPECT_TRUE(input.GetKeyUp("a"));

    Frame();
    EXPECT_FALSE(input.GetKey("a") || input.GetKeyDown("a") || input.GetKeyUp("a"));
}

// Edges are kept apart from the held state, so a press and release between two frames shows both.
// Otherwise a game reading once a frame would miss a quick tap.
TEST_F(InputTest, TapInsideOneFrameShowsDownAndUp) {
    Frame([&] {
        input.PressKey("space");
        input.ReleaseKey("space");
    });
    EXPECT_TRUE(input.GetKeyDown("space"));
    EXPECT_TRUE(input.GetKeyUp("space"));
    EXPECT_FALSE(input.GetKey("space"));
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_FALSE(input.AnyKey());

    Frame();
    EXPECT_FALSE(input.GetKeyDown("space") || input.GetKeyUp("space"));
    EXPECT_FALSE(input.AnyKeyDown());
}

// Edges come from a change in the held state, not from the event itself: releasing b while it is
// up gives no up, and pressing it while down gives no second down.
TEST_F(InputTest, RepeatedPressAndStrayReleaseChangeNothing) {
    Frame([&] { input.ReleaseKey("b"); });
    EXPECT_FALSE(input.GetKeyUp("b"));
    Frame([&] { input.PressKey("b"); });
    Frame([&] { input.PressKey("b"); });  // a device's key repeat
    EXPECT_FALSE(input.GetKeyDown("b"));
    EXPECT_TRUE(input.GetKey("b"));
}

// The key is held beforehand, so both events are real changes and both edges show. The edges match
// those of a tap within one frame; only GetKey, true here, tells the two apart.
TEST_F(InputTest, ReleaseAndPressAgainInOneFrame) {
    Frame([&] { input.PressKey("w"); });
    Frame([&] {
        input.ReleaseKey("w");
        input.PressKey("w");
    });
    EXPECT_TRUE(input.GetKeyUp("w"));
    EXPECT_TRUE(input.GetKeyDown("w"));
    EXPECT_TRUE(input.GetKey("w"));
}

TEST_F(InputTest, KeyNamesIgnoreCase) {
    Frame([&] { input.PressKey("Left Shift"); });
    EXPECT_TRUE(input.GetKey("left shift"));
    EXPECT_TRUE(input.GetKeyDown("LEFT SHIFT"));
    EXPECT_FALSE(input.GetKey("left"));
}

struct BeginCase {
    std::string what;
    std::function<void(Input&)> press;
};

TEST_F(InputTest, AnyKeyDownOnlyOnTheFrameSomethingBegins) {
    const std::vector<BeginCase> cases = {
        {"key", [](Input& in) { in.PressKey("return"); }},
        {"mouse button", [](Input& in) { in.MouseButton(1, true, {10, 10}); }},
        {"touch", [](Input& in) { in.PointerDown(3, {10, 10}); }},
    };
    for (const BeginCase& c : cases) {
        // A new Input for each case, as the previous one ends with its key, button or finger still
        // held.
        Input fresh;
        fresh.BeginFrame();
        EXPECT_FALSE(fresh.AnyKeyDown());
        c.press(fresh);
        EXPECT_TRUE(fresh.AnyKeyDown()) << c.what;
        EXPECT_TRUE(fresh.AnyKey()) << c.what;
        fresh.BeginFrame();
        EXPECT_FALSE(fresh.AnyKeyDown()) << c.what << " still held, not new";
        EXPECT_TRUE(fresh.AnyKey()) << c.what;
    }
}

// A virtual button has its own edges but stays out of both AnyKey checks, so code waiting for any
// key is not set off by it.
TEST_F(InputTest, VirtualButtonsAreNotAnyKey) {
    Frame([&] { input.SetVirtualButton("Fire", true); });
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_FALSE(input.AnyKey());
}

TEST_F(InputTest, KeyboardAxisMovesAtThreePerSecond) {
    Frame([&] { input.PressKey("d"); }, 0.1f);
    EXPECT_NEAR(0.3f, input.GetAxis("Horizontal"), 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, input.GetAxisRaw("Horizontal"));
    Frame([] {}, 0.1f);
    EXPECT_NEAR(0.6f, input.GetAxis("Horizontal"), 1e-5f);
    // At 3 per second, 0.5 s would add 1.5 to 0.6 and give 2.1; the axis stops at its target, 1.
    Frame([] {}, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, input.GetAxis("Horizontal"));

    // Let go: falls back to 0 at the same rate, while the raw value drops at once.
    Frame([&] { input.ReleaseKey("d"); }, 0.1f);
    EXPECT_NEAR(0.7f, input.GetAxis("Horizontal"), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, input.GetAxisRaw("Horizontal"));
    Frame([] {}, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Horizontal"));
}

// A reversal starts from 0, not from the old value: 1 snaps to 0, then 0.1 s at 3 per second gives
// -0.3. Without the snap the axis would still read 0.7.
TEST_F(InputTest, KeyboardAxisSnapsToZeroWhenReversing) {
    Frame([&] { input.PressKey("up"); }, 1.0f);
    ASSERT_FLOAT_EQ(1.0f, input.GetAxis("Vertical"));
    Frame([&] {
        input.ReleaseKey("up");
        input.PressKey("s");
    }, 0.1f);
    EXPECT_NEAR(-0.3f, input.GetAxis("Vertical"), 1e-5f);
    EXPECT_FLOAT_EQ(-1.0f, input.GetAxisRaw("Vertical"));
}

// Both keys held make the target 0, which is no reversal, so nothing snaps: the axis eases from -1
// by 0.3 to -0.7 while the raw value is 0 at once.
TEST_F(InputTest, OpposingKeysCancel) {
    Frame([&] { input.PressKey("a"); }, 1.0f);
    Frame([&] { input.PressKey("right"); }, 0.1f);
    EXPECT_FLOAT_EQ(0.0f, input.GetAxisRaw("Horizontal"));
    EXPECT_NEAR(-0.7f, input.GetAxis("Horizontal"), 1e-5f);
}

// One key on one axis, with the raw value it gives; 0 marks a key that must leave that axis alone.
struct AxisKeyCase {
    const char* key;
    const char* axis;
    float raw;
};

TEST_F(InputTest, AxisKeys) {
    const std::vector<AxisKeyCase> cases = {
        {"a", "Horizontal", -1}, {"d", "Horizontal", 1}, {"left", "Horizontal", -1}, {"right", "Horizontal", 1},
        {"w", "Vertical", 1},    {"s", "Vertical", -1},  {"up", "Vertical", 1},      {"down", "Vertical", -1},
        {"space", "Jump", 1},    {"x", "Horizontal", 0}, {"space", "Vertical", 0},
    };
    for (const AxisKeyCase& c : cases) {
        Input fresh;
        fresh.BeginFrame();
        fresh.PressKey(c.key);
        fresh.Update(kFrame);
        EXPECT_FLOAT_EQ(c.raw, fresh.GetAxisRaw(c.axis)) << c.key << " on " << c.axis;
    }
}

// One frame at the keyboard rate would only reach 3/60 = 0.05, so a full 1 shows that Jump skips
// the smoothing.
TEST_F(InputTest, JumpIsZeroOrOneWithNoSmoothing) {
    Frame([&] { input.PressKey("space"); });
    EXPECT_FLOAT_EQ(1.0f, input.GetAxis("Jump"));
    Frame([&] { input.ReleaseKey("space"); });
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Jump"));
}

// Follows the merge of a virtual axis with the keyboard. Virtual values apply as soon as they are
// set or cleared, and the keyboard's smoothing goes on underneath them.
TEST_F(InputTest, VirtualAxisOverridesKeyboardWhileSet) {
    Frame([&] { input.PressKey("d"); }, 1.0f);
    ASSERT_FLOAT_EQ(1.0f, input.GetAxis("Horizontal"));

    input.SetVirtualAxis("Horizontal", 0.0f);  // set to 0 still overrides
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(0.0f, input.GetAxisRaw("Horizontal"));

    input.SetVirtualAxis("Horizontal", -0.2f);  // both non-zero: larger magnitude wins
    EXPECT_FLOAT_EQ(1.0f, input.GetAxis("Horizontal"));
    // The key's value falls by 3 * 0.25 = 0.75 to 0.25, still larger than the virtual 0.2, so the
    // keyboard keeps the axis until -0.4 outweighs it.
    Frame([&] { input.ReleaseKey("d"); }, 0.25f);
    EXPECT_NEAR(0.25f, input.GetAxis("Horizontal"), 1e-5f);
    input.SetVirtualAxis("Horizontal", -0.4f);
    EXPECT_FLOAT_EQ(-0.4f, input.GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(-0.4f, input.GetAxisRaw("Horizontal"));  // raw keyboard is already 0

    input.ClearVirtualAxis("Horizontal");  // the keyboard's own value is back
    EXPECT_NEAR(0.25f, input.GetAxis("Horizontal"), 1e-5f);
    Frame([&] { input.PressKey("a"); });
    EXPECT_FLOAT_EQ(-1.0f, input.GetAxisRaw("Horizontal"));
}

// No key drives Steer here, so it reads 0 again once cleared. Values beyond -1 to 1 are cut to the
// nearer end.
TEST_F(InputTest, VirtualAxisIsClampedAndAnyNameWorks) {
    input.SetVirtualAxis("Steer", 3.0f);
    EXPECT_FLOAT_EQ(1.0f, input.GetAxis("Steer"));
    input.SetVirtualAxis("Steer", -7.0f);
    EXPECT_FLOAT_EQ(-1.0f, input.GetAxisRaw("Steer"));
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("steer"));  // axis names are exact
    input.ClearVirtualAxis("Steer");
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Steer"));
}

TEST_F(InputTest, MouseAxesAreThisFramesMovementInTenthsOfPixels) {
    Frame([&] { input.MouseMove({100, 100}); });
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Mouse X"));  // first sighting is not a movement
    Frame([&] {
        input.MouseMove({130, 90});
        input.MouseMove({150, 80});
        input.Scroll(1.0f);
        input.Scroll(0.5f);
    });
    // Steps within the frame add up: x goes from 100 to 150, so 50 / 10 = 5, and y from 100 to 80,
    // so -2. Scroll is summed without the tenth: 1 + 0.5.
    EXPECT_FLOAT_EQ(5.0f, input.GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-2.0f, input.GetAxisRaw("Mouse Y"));
    EXPECT_FLOAT_EQ(1.5f, input.GetAxis("Mouse ScrollWheel"));
    Frame();
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Mouse ScrollWheel"));
}

TEST_F(InputTest, FirstFingerDrivesMouseAxes) {
    Frame([&] {
        input.PointerDown(4, {500, 300});
        input.PointerDown(9, {800, 300});
    });
    Frame([&] {
        input.PointerMove(4, {520, 310});
        input.PointerMove(9, {700, 200});
    });
    // Finger 4 went down first, so its 20 and 10 pixels become 2 and 1, and finger 9's larger move
    // stays out of the axes. MousePosition follows another rule.
    EXPECT_FLOAT_EQ(2.0f, input.GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(1.0f, input.GetAxis("Mouse Y"));
    EXPECT_EQ(Vec2(700, 200), input.MousePosition());  // the last pointer event
}

TEST_F(InputTest, MouseButtons) {
    Frame([&] { input.MouseButton(0, true, {40, 50}); });
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_EQ(Vec2(40, 50), input.MousePosition());
    EXPECT_EQ(0, input.TouchCount());  // the mouse is not a touch
    Frame([&] {
        input.MouseButton(0, false, {60, 50});
        input.MouseButton(2, true, {60, 50});
        input.MouseButton(2, false, {60, 50});
    });
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(2) && input.GetMouseButtonUp(2));
    // Button events carry a position and count as movement too: x from 40 to 60 is 20 pixels.
    EXPECT_FLOAT_EQ(2.0f, input.GetAxis("Mouse X"));
}

// Horn goes on and off in one frame and shows both edges, while Brake was never on and so gives no
// up. Jump is driven by the space key alone.
TEST_F(InputTest, VirtualButtonsAndAxisKeysAsButtons) {
    Frame([&] {
        input.SetVirtualButton("Boost", true);
        input.SetVirtualButton("Horn", true);
        input.SetVirtualButton("Horn", false);
        input.SetVirtualButton("Brake", false);
    });
    EXPECT_TRUE(input.GetButton("Boost") && input.GetButtonDown("Boost"));
    EXPECT_TRUE(input.GetButtonDown("Horn") && input.GetButtonUp("Horn"));
    EXPECT_FALSE(input.GetButton("Horn"));
    EXPECT_FALSE(input.GetButtonUp("Brake"));
    Frame([&] { input.PressKey("space"); });
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Boost"));
    EXPECT_TRUE(input.GetButton("Boost"));
    Frame([&] {
        input.ReleaseKey("space");
        input.SetVirtualButton("Boost", false);
    });
    EXPECT_TRUE(input.GetButtonUp("Jump") && input.GetButtonUp("Boost"));
    EXPECT_FALSE(input.GetButton("Jump") || input.GetButton("Boost"));
}

TEST_F(InputTest, TouchLifecycle) {
    Frame([&] { input.PointerDown(7, {100, 200}); });
    ASSERT_EQ(1, input.TouchCount());
    EXPECT_EQ(7, input.GetTouch(0).fingerId);
    EXPECT_EQ(TouchPhase::Began, input.GetTouch(0).phase);
    EXPECT_EQ(Vec2(100, 200), input.GetTouch(0).position);

    Frame();
    EXPECT_EQ(TouchPhase::Stationary, input.GetTouch(0).phase);

    Frame([&] {
        input.PointerMove(7, {110, 190});
        input.PointerMove(7, {120, 195});
    });
    EXPECT_EQ(TouchPhase::Moved, input.GetTouch(0).phase);
    EXPECT_EQ(Vec2(20, -5), input.GetTouch(0).deltaPosition);

    Frame([&] { input.PointerMove(7, {120, 195}); });  // no actual movement
    EXPECT_EQ(TouchPhase::Stationary, input.GetTouch(0).phase);
    EXPECT_EQ(Vec2(0, 0), input.GetTouch(0).deltaPosition);

    // A lifted finger stays listed for this one frame, so the game can see Ended and the final
    // place, but it no longer counts as held.
    Frame([&] { input.PointerUp(7, {125, 195}); });
    ASSERT_EQ(1, input.TouchCount());
    EXPECT_EQ(TouchPhase::Ended, input.GetTouch(0).phase);
    EXPECT_EQ(Vec2(125, 195), input.GetTouch(0).position);
    EXPECT_FALSE(input.AnyKey());

    Frame();
    EXPECT_EQ(0, input.TouchCount());
    EXPECT_TRUE(input.Touches().empty());
}

// A touch has one phase per frame, so a tap within a frame is spread over two: Began now, then
// Ended at the place where the finger lifted.
TEST_F(InputTest, TouchTappedInsideOneFrameBeginsThenEnds) {
    Frame([&] {
        input.PointerDown(1, {10, 10});
        input.PointerUp(1, {12, 10});
    });
    ASSERT_EQ(1, input.TouchCount());
    EXPECT_EQ(TouchPhase::Began, input.GetTouch(0).phase);
    EXPECT_TRUE(input.AnyKeyDown());

    Frame([&] { input.PointerMove(1, {50, 50}); });  // already lifted: ignored
    ASSERT_EQ(1, input.TouchCount());
    EXPECT_EQ(TouchPhase::Ended, input.GetTouch(0).phase);
    EXPECT_EQ(Vec2(12, 10), input.GetTouch(0).position);
    EXPECT_FALSE(input.AnyKeyDown());

    Frame();
    EXPECT_EQ(0, input.TouchCount());
}

TEST_F(InputTest, TouchesKeepTheirOrderAndIds) {
    Frame([&] {
        input.PointerDown(5, {1, 1});
        input.PointerDown(2, {2, 2});
        input.PointerDown(5, {3, 3});  // already down: a move
    });
    ASSERT_EQ(2, input.TouchCount());
    EXPECT_EQ(5, input.Touches()[0].fingerId);
    EXPECT_EQ(Vec2(3, 3), input.Touches()[0].position);
    EXPECT_EQ(TouchPhase::Began, input.Touches()[0].phase);
    EXPECT_EQ(2, input.Touches()[1].fingerId);

    Frame([&] {
        input.PointerUp(5, {3, 3});
        input.PointerUp(8, {0, 0});    // never went down
        input.PointerMove(8, {0, 0});
    });
    ASSERT_EQ(2, input.TouchCount());
    EXPECT_EQ(TouchPhase::Ended, input.GetTouch(0).phase);
    EXPECT_EQ(TouchPhase::Stationary, input.GetTouch(1).phase);

    // The ended touch of finger 5 is dropped as the frame begins, so finger 2 moves up to index 0
    // and the reused id enters at the end.
    Frame([&] { input.PointerDown(5, {9, 9}); });  // the same finger id again
    ASSERT_EQ(2, input.TouchCount());
    EXPECT_EQ(2, input.GetTouch(0).fingerId);
    EXPECT_EQ(5, input.GetTouch(1).fingerId);
    EXPECT_EQ(TouchPhase::Began, input.GetTouch(1).phase);
}

TEST_F(InputTest, CanceledTouchIsGoneNextFrame) {
    Frame([&] { input.PointerDown(1, {10, 10}); });
    Frame([&] { input.PointerCancel(1); });
    ASSERT_EQ(1, input.TouchCount());
    EXPECT_EQ(TouchPhase::Canceled, input.GetTouch(0).phase);
    EXPECT_FALSE(input.AnyKey());
    Frame();
    EXPECT_EQ(0, input.TouchCount());
}

// EXPECT_DEATH runs the call in a child process and matches its error output, so the test run goes
// on. With one touch, 1 and -1 lie just outside the only valid index, 0.
TEST_F(InputTest, TouchIndexOutOfRangeIsAProgrammingError) {
    Frame([&] { input.PointerDown(1, {10, 10}); });
    EXPECT_DEATH(input.GetTouch(1), "touch index out of range");
    EXPECT_DEATH(input.GetTouch(-1), "touch index out of range");
}

TEST_F(InputTest, AccelerationReadsFlatUntilReported) {
    EXPECT_EQ(Vec3(0, 0, -1), input.Acceleration());
    input.SetAcceleration({0.3f, -0.1f, -0.9f});
    EXPECT_EQ(Vec3(0.3f, -0.1f, -0.9f), input.Acceleration());
}

// Reset lets go of keys, buttons, touches and virtual axes without an up edge, now or next frame,
// so game code does not take it for a release. The smoothed axis, at 0.6 after 0.2 s, drops to 0
// at once. The last pointer place and the acceleration are kept.
TEST_F(InputTest, ResetReleasesEverythingSilently) {
    Frame([&] {
        input.PressKey("d");
        input.MouseButton(0, true, {5, 6});
        input.SetVirtualButton("Boost", true);
        input.SetVirtualAxis("Vertical", 0.5f);
        input.PointerDown(1, {7, 8});
        input.SetAcceleration({1, 0, 0});
    }, 0.2f);
    input.Reset();
    EXPECT_FALSE(input.GetKey("d") || input.GetKeyDown("d") || input.GetKeyUp("d"));
    EXPECT_FALSE(input.GetMouseButton(0) || input.GetButton("Boost"));
    EXPECT_FALSE(input.AnyKey() || input.AnyKeyDown());
    EXPECT_EQ(0, input.TouchCount());
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Vertical"));
    EXPECT_EQ(Vec2(7, 8), input.MousePosition());
    EXPECT_EQ(Vec3(1, 0, 0), input.Acceleration());
    Frame();
    EXPECT_FALSE(input.GetKeyUp("d") || input.GetMouseButtonUp(0) || input.GetButtonUp("Boost"));
}

// The key is held throughout, so only the lack of time keeps the axis at 0. A negative step must
// not run the smoothing backwards, away from its target.
TEST_F(InputTest, UpdateWithNoTimeMovesNothing) {
    Frame([&] { input.PressKey("d"); }, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Horizontal"));
    input.Update(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, input.GetAxis("Horizontal"));
}

}  // namespace
}  // namespace engine
