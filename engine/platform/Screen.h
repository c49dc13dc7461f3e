#pragma once

#include "engine/math/Glm.h"

namespace engine {

// Whether the display may dim and sleep while the game runs.
enum class SleepTimeout { NeverSleep, SystemSetting };

// Distances from the window's edges, in window pixels, that notches and rounded corners cover.
struct ScreenInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ScreenInsets&) const = default;
};

// A rectangle in window pixels, origin top-left and y down, as windows report.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// What the UI and game code know of the screen: its size, the safe area clear of notches,
// and whether it may sleep. On desktop the screen is the game's window.
class Screen {
public:
    // Window pixels; (0, 0) until a window or the app sets it.
    static glm::ivec2 Size();
    // The window's drawable size; the window sets it as it changes, headless runs set the size they draw at.
    static void SetSize(glm::ivec2 pixels);

    // Insets a desktop run uses to stand in for a phone's notch; all zero (the default) gives the whole window.
    static void SetSimulatedInsets(ScreenInsets insets);
    static ScreenInsets SimulatedInsets();
    // The screen less the insets, each inset cut down so the area never goes below one pixel a side;
    // empty while the size is unknown.
    static ScreenRect SafeArea();

    // Keeps the state, and tells SDL when its video is running (the window applies it again when it opens).
    static void SetSleepTimeout(SleepTimeout timeout);
    static SleepTimeout GetSleepTimeout();
    // Hands the kept sleep state to SDL's video, when it runs; the window calls it as it opens.
    static void ApplySleepTimeout();
};

}  // namespace engine
