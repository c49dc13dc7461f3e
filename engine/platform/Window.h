#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/SdlInputDevice.h"
#include "engine/math/Glm.h"

namespace engine {

class Input;

struct WindowDesc {
    std::string title = "pedicab";
    int width = 1280;            // screen coordinates, 1 to 16384
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;     // desktop fullscreen
    bool vsync = true;           // adaptive where the driver has it, else plain
    // SDL's offscreen driver: renders with no display at all. Chosen on its own when
    // neither DISPLAY nor WAYLAND_DISPLAY is set (unless SDL_VIDEODRIVER names another).
    bool offscreen = false;
    SdlInputDesc input{};
};

// The game's one SDL window with its OpenGL ES 3.0 context, current on the thread
// that opened it. It drains SDL's event queue each frame: window events it keeps
// (size, close, focus, F11 and Alt+Enter for fullscreen), the rest go to its
// input device. Losing focus mutes the SDL sound output at the device, leaving the
// master volume to the game; gaining it back unmutes. Pausing is the game's call:
// it reads FocusLost()/FocusGained() or sets a focus listener. A phone's lifecycle comes the
// same way: the app going to the background mutes the device too and tells the lifecycle
// listener, which pauses the game and saves; coming back unmutes and resumes. Low memory is
// logged.
//
// The frame with a window: window.PumpEvents(runtime.input); runtime.Frame(dt);
// the renderer draws; window.SwapBuffers().
class Window {
public:
    // Opens the window and its context; nullptr with one error line when it cannot
    // (bad size, no video driver, no ES 3 context, a window already open).
    static std::unique_ptr<Window> Open(const WindowDesc& desc = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's events into `input` and the window's own state; call once a frame before Runtime::Frame.
    void PumpEvents(Input& input);
    // Shows the frame drawn (waits for vsync when it is on).
    void SwapBuffers();
    // Makes the window's context current on this thread; false with an error line when it cannot.
    bool MakeCurrent();

    // Size in screen coordinates, the space pointer events use.
    glm::ivec2 Size() const { return size_; }
    // Size in pixels (differs from Size() on high-density displays).
    glm::ivec2 SizeInPixels() const { return sizeInPixels_; }
    // The GL drawable in pixels: the default framebuffer's viewport.
    glm::ivec2 DrawableSize() const { return drawableSize_; }
    // Resizes the window to `width` x `height` screen coordinates (1 to 16384); offscreen the
    // drawable follows too. False with an error line when it cannot.
    bool SetSize(int width, int height);
    // True when the drawable size changed during the last PumpEvents (or a SetSize or fullscreen switch).
    bool Resized() const { return resized_; }

    bool IsOffscreen() const { return offscreen_; }
    // The swap interval in use: -1 adaptive, 1 vsync, 0 none.
    int SwapInterval() const { return swapInterval_; }

    bool IsFullscreen() const { return fullscreen_; }
    // Desktop fullscreen on or off; false with an error line when the driver refuses. Offscreen only keeps the flag.
    bool SetFullscreen(bool on);
    bool ToggleFullscreen() { return SetFullscreen(!fullscreen_); }

    // The window has the keyboard focus (true until a focus event says otherwise).
    bool HasFocus() const { return hasFocus_; }
    // Focus went away during the last PumpEvents.
    bool FocusLost() const { return focusLost_; }
    // Focus came back during the last PumpEvents.
    bool FocusGained() const { return focusGained_; }
    // Called with the new state whenever focus changes; an empty function removes it.
    void SetFocusListener(std::function<void(bool hasFocus)> listener) { focusListener_ = std::move(listener); }

    // The application is in the background (a phone's home screen): nothing is shown, the
    // game should not run. False until SDL says otherwise.
    bool InBackground() const { return inBackground_; }
    // Called with true when the application goes to the background and with false when it
    // comes back; an empty function removes it.
    void SetLifecycleListener(std::function<void(bool inBackground)> listener) {
        lifecycleListener_ = std::move(listener);
    }

    // The window was closed or the process was asked to end (SIGINT, SIGTERM).
    bool QuitRequested() const { return quitRequested_; }
    void SetTitle(std::string_view title);

    SdlInputDevice& InputDevice() { return *input_; }
    // SDL's id of the window, as its window events carry it.
    std::uint32_t Id() const { return id_; }

private:
    struct Handles;
    Window() = default;
    bool HandleWindowEvent(const SDL_Event& event);
    void SetFocus(bool focused);
    void SetBackground(bool inBackground);
    void ApplyFocusMute() const;
    void RefreshSizes();

    std::unique_ptr<Handles> handles_;
    std::unique_ptr<SdlInputDevice> input_;
    std::uint32_t id_ = 0;
    glm::ivec2 size_{0};
    glm::ivec2 sizeInPixels_{0};
    glm::ivec2 drawableSize_{0};
    bool resized_ = false;
    bool offscreen_ = false;
    int swapInterval_ = 0;
    bool fullscreen_ = false;
    bool hasFocus_ = true;
    bool focusLost_ = false;
    bool focusGained_ = false;
    bool quitRequested_ = false;
    bool inBackground_ = false;
    std::function<void(bool)> focusListener_;
    std::function<void(bool)> lifecycleListener_;
};

}  // namespace engine
