#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/Screen.h"

namespace engine {
class GlRenderer;
class Runtime;
class Window;
}  // namespace engine

namespace app {

// What a run shows: the window, its renderer and the sound device. Windowed runs
// open it at start; headless runs open an offscreen one only when a screenshot is
// asked for. It must go before the runtime it draws.
class Presentation {
public:
    // A window (offscreen when asked, or when there is no display) with a renderer;
    // null, with one log line, when either cannot be made.
    static std::unique_ptr<Presentation> Open(engine::Runtime& runtime, bool offscreen, int width = 1280,
                                              int height = 720);
    ~Presentation();

    // Window events into the runtime's input; a closed window asks the runtime to quit.
    void Pump();
    // After the frame was drawn: writes the screenshot F12 asked for, then shows the frame.
    void Present();
    // True while the application is in the background: the game does not run then.
    bool Paused() const;
    // True when the window is on a display, not SDL's offscreen stand-in.
    bool OnDisplay() const;
    // Draws the current state now and writes it to `file` as a PNG.
    bool Screenshot(const std::filesystem::path& file);

private:
    Presentation(engine::Runtime& runtime, std::unique_ptr<engine::Window> window,
                 std::unique_ptr<engine::GlRenderer> renderer);
    // The screen's safe area, as the window's size and the simulated insets give it, to the UI.
    void HandSafeAreaToUi();
    engine::Runtime& runtime_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    bool screenshotRequested_ = false;
    std::optional<engine::ScreenRect> handedSafeArea_;
};

}  // namespace app
