/*
 * Checks the process-wide screen state, meaning size, simulated insets and sleep setting, and the
 * request to quit. The safe area tests set that state directly and need no window. The sleep and
 * size tests open an offscreen window and compare the screen state with SDL and with the window.
 * Both fixtures save what they change and put it back, so the order of the tests doesn't matter.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/AppControl.h"
#include "tests/engine/platform/OffscreenWindowFixture.h"

namespace engine {
namespace {

// The screen's state is process-wide; each test leaves it as it found it.
class ScreenStateGuard : public ::testing::Test {
protected:
    void SetUp() override {
        size = Screen::Size();
        insets = Screen::SimulatedInsets();
        sleep = Screen::GetSleepTimeout();
    }
    void TearDown() override {
        Screen::SetSize(size);
        Screen::SetSimulatedInsets(insets);
        Screen::SetSleepTimeout(sleep);
    }
    glm::ivec2 size{0};
    ScreenInsets insets;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
};

using ScreenSafeAreaTest = ScreenStateGuard;

TEST_F(ScreenSafeAreaTest, TheWindowLessItsInsetsNeverLessThanAPixel) {
    struct Case {
        const char* name;
        glm::ivec2 size;
        ScreenInsets insets;
        ScreenRect expected;
    };
    // Insets are left, top, right, bottom. The phone case gives a width of 2400 - 120 - 60 = 2220
    // and a height of 1080 - 40 = 1040. Insets larger than the window leave one pixel, but a size
    // of zero stays zero.
    const Case cases[] = {
        {"desktop, no notch", {1280, 720}, {}, {0, 0, 1280, 720}},
        {"phone, notch left", {2400, 1080}, {120, 0, 60, 40}, {120, 0, 2220, 1040}},
        {"notch on top", {1080, 2400}, {0, 96, 0, 48}, {0, 96, 1080, 2256}},
        {"insets past the window", {1280, 720}, {1000, 500, 1000, 500}, {1000, 500, 1, 1}},
        {"negative insets count as none", {1280, 720}, {-5, -5, 10, 0}, {0, 0, 1270, 720}},
        {"no window yet", {0, 0}, {120, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.size);
        Screen::SetSimulatedInsets(c.insets);
        EXPECT_EQ(Screen::SafeArea(), c.expected) << c.name;
    }
}

class ScreenSleepTest : public testsupport::OffscreenWindowFixture {
protected:
    void SetUp() override {
        // Read before the window opens and restored after it has closed, so neither step can
        // affect the saved value.
        sleep = Screen::GetSleepTimeout();
        OffscreenWindowFixture::SetUp();
    }
    void TearDown() override {
        OffscreenWindowFixture::TearDown();
        Screen::SetSleepTimeout(sleep);
    }
    SleepTimeout sleep = SleepTimeout::SystemSetting;
};

TEST_F(ScreenSleepTest, TheSettingReachesSdlsScreenSaver) {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::GetSleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(Screen::GetSleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(ScreenSleepTest, AWindowThatOpensKeepsTheGamesChoiceOverSdlsDefault) {
    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
    window.reset();
    // What SDL does on its own when its video starts.
    SDL_DisableScreenSaver();
    // Opening must apply the stored setting again, or the saver would stay disabled by the call
    // above.
    window = Window::Open({.width = 640, .height = 360, .offscreen = true});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(Screen::Size(), glm::ivec2(640, 360));
}

TEST_F(ScreenSleepTest, TheWindowReportsItsSizeAsTheScreens) {
    EXPECT_EQ(Screen::Size(), window->DrawableSize());
    ASSERT_TRUE(window->SetSize(2400, 1080));
    EXPECT_EQ(Screen::Size(), glm::ivec2(2400, 1080));
    window.reset();
    // Closing the window resets the size, so no stale value is left for later readers.
    EXPECT_EQ(Screen::Size(), glm::ivec2(0));
}

using AppControlTest = testsupport::RuntimeFixture;

TEST_F(AppControlTest, QuitAsksTheRuntimeToEndWithOneLine) {
    EXPECT_FALSE(Rt().QuitRequested());
    AppControl::Quit();
    // The call returns to its caller: it only records a request, which the runtime can be asked
    // about.
    EXPECT_TRUE(Rt().QuitRequested());
    EXPECT_TRUE(Log::Contains("app: quit requested"));
}

}  // namespace
}  // namespace engine
