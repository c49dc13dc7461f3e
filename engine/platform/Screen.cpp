#include "engine/platform/Screen.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
    glm::ivec2 size{0};
    ScreenInsets insets;
    // SDL itself keeps the screen awake once its video starts; the state says what the game asked for.
    SleepTimeout sleep = SleepTimeout::SystemSetting;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// Clamps an inset pair so at least one pixel stays between them along a side of `length`.
void Fit(int& low, int& high, int length) {
    low = std::clamp(low, 0, std::max(length - 1, 0));
    high = std::clamp(high, 0, std::max(length - 1 - low, 0));
}

}  // namespace

glm::ivec2 Screen::Size() { return State().size; }

void Screen::SetSize(glm::ivec2 pixels) { State().size = glm::max(pixels, glm::ivec2(0)); }

void Screen::SetSimulatedInsets(ScreenInsets insets) { State().insets = insets; }

ScreenInsets Screen::SimulatedInsets() { return State().insets; }

ScreenRect Screen::SafeArea() {
    const ScreenState& s = State();
    if (s.size.x <= 0 || s.size.y <= 0) return {};
    ScreenInsets in = s.insets;
    Fit(in.left, in.right, s.size.x);
    Fit(in.top, in.bottom, s.size.y);
    return ScreenRect{in.left, in.top, s.size.x - in.left - in.right, s.size.y - in.top - in.bottom};
}

void Screen::SetSleepTimeout(SleepTimeout timeout) {
    State().sleep = timeout;
    ApplySleepTimeout();
}

SleepTimeout Screen::GetSleepTimeout() { return State().sleep; }

void Screen::ApplySleepTimeout() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (State().sleep == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace engine
