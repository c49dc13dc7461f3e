#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlContext.h"

namespace engine {
namespace {

constexpr const char* kCategory = "window";
constexpr int kMaxSide = 16384;

// SDL has one event queue, so a second window would take the first one's events.
bool windowOpen = false;

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool ValidSize(int width, int height) { return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide; }

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// SDL video and its GL driver stay loaded for the rest of the process once a window
// opened: Mesa does not survive unloading its driver cleanly (its allocations turn
// into leaks), and reloading it makes the next window slow to open.
bool StartVideo() {
    static SdlPartGuard* video = nullptr;  // never freed, on purpose
    if (video) return true;
    SdlPartGuard started(SdlPart::Video, kCategory);
    if (!started.Started()) return false;
    video = new SdlPartGuard(std::move(started));
    return true;
}

// Takes a reference of our own on the GL driver, once the attributes that choose it are set.
bool HoldGlDriver() {
    static bool held = false;
    if (held) return true;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Log::Error(kCategory, "cannot load the OpenGL ES driver: " + SdlError());
        return false;
    }
    held = true;
    return true;
}

}  // namespace

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Uint32 flags = 0;
};

std::unique_ptr<Window> Window::Open(const WindowDesc& desc) {
    if (!ValidSize(desc.width, desc.height)) {
        Log::Error(kCategory,
                   "cannot open a window of " + SizeText(desc.width, desc.height) + " (each side must be 1 to 16384)");
        return nullptr;
    }
    if (windowOpen) {
        Log::Error(kCategory, "cannot open a second window");
        return nullptr;
    }

    const bool wantOffscreen = desc.offscreen || !HasDisplay();
    if (desc.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // With no display, offscreen unless the environment names a driver of its own.
        if (wantOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }

    if (!StartVideo()) return nullptr;
    std::unique_ptr<Window> self(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    self->offscreen_ = driver && std::string_view(driver) == "offscreen";
    if (desc.offscreen && !self->offscreen_) {
        Log::Error(kCategory, std::string("cannot open an offscreen window: SDL video already runs on ") +
                                  (driver ? driver : "no driver"));
        return nullptr;
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!HoldGlDriver()) return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Offscreen there is no desktop to fill; the flag alone is kept.
    if (desc.fullscreen && !self->offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    auto handles = std::make_unique<Handles>();
    handles->flags = flags;
    handles->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       desc.width, desc.height, flags);
    if (!handles->window) {
        Log::Error(kCategory, "cannot create the window: " + SdlError());
        return nullptr;
    }
    handles->context = SDL_GL_CreateContext(handles->window);
    if (!handles->context) {
        Log::Error(kCategory, "cannot create an OpenGL ES 3.0 context: " + SdlError());
        SDL_DestroyWindow(handles->window);
        return nullptr;
    }
    self->handles_ = std::move(handles);
    self->id_ = SDL_GetWindowID(self->handles_->window);
    self->fullscreen_ = desc.fullscreen;
    if (!self->MakeCurrent()) return nullptr;

    if (desc.vsync) {
        // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
        if (SDL_GL_SetSwapInterval(-1) == 0) self->swapInterval_ = -1;
        else if (SDL_GL_SetSwapInterval(1) == 0) self->swapInterval_ = 1;
        else Log::Info(kCategory, "vsync is not available: " + SdlError());
    } else {
        SDL_GL_SetSwapInterval(0);
    }

    self->input_ = std::make_unique<SdlInputDevice>(desc.input);
    self->RefreshSizes();
    // SDL keeps the screen awake from the start of its video; the game's choice wins.
    Screen::ApplySleepTimeout();
    windowOpen = true;
    Log::Info(kCategory, "opened " + std::to_string(self->size_.x) + " x " + std::to_string(self->size_.y) + " on " +
                             (driver ? driver : "?"));
    return self;
}

Window::~Window() {
    input_.reset();
    if (handles_) {
        if (handles_->context) SDL_GL_DeleteContext(handles_->context);
        if (handles_->window) SDL_DestroyWindow(handles_->window);
        windowOpen = false;
        Screen::SetSize(glm::ivec2(0));
    }
}

void Window::PumpEvents(Input& input) {
    resized_ = false;
    focusLost_ = false;
    focusGained_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleWindowEvent(event)) continue;
        input_->HandleEvent(event, input);
    }
    input_->ApplyPads(input);
    ApplyFocusMute();
}

bool Window::HandleWindowEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != id_) return true;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: RefreshSizes(); break;
                case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                default: break;
            }
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: SetBackground(true); return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: SetBackground(false); return true;
        case SDL_APP_LOWMEMORY:
            Log::Error(kCategory, "the system is low on memory");
            return true;
        case SDL_APP_TERMINATING:
            quitRequested_ = true;
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            const bool toggle = key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
            if (!toggle) return false;
            // The combination is the window's; a held key repeating does not flip it back and forth.
            if (!event.key.repeat) ToggleFullscreen();
            return true;
        }
        default: return false;
    }
}

void Window::SetFocus(bool focused) {
    if (focused == hasFocus_) return;
    hasFocus_ = focused;
    if (focused) focusGained_ = true;
    else focusLost_ = true;
    ApplyFocusMute();
    if (focusListener_) focusListener_(focused);
}

void Window::SetBackground(bool inBackground) {
    // The "will" and "did" events come in pairs: the first of each pair acts.
    if (inBackground == inBackground_) return;
    inBackground_ = inBackground;
    Log::Info(kCategory, inBackground ? "the application went to the background" : "the application is back");
    ApplyFocusMute();
    if (lifecycleListener_) lifecycleListener_(inBackground);
}

void Window::ApplyFocusMute() const {
    // Checked every pump, so an output set after the focus changed follows it too.
    Runtime* runtime = Runtime::CurrentOrNull();
    AudioSystem* audio = runtime ? runtime->FindSystem<AudioSystem>() : nullptr;
    if (!audio) return;
    if (auto* output = dynamic_cast<SdlAudioOutput*>(&audio->Output())) output->SetDeviceMuted(!hasFocus_ || inBackground_);
}

bool Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return true;
    if (!offscreen_ && SDL_SetWindowFullscreen(handles_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(kCategory, std::string("cannot ") + (on ? "enter" : "leave") + " fullscreen: " + SdlError());
        return false;
    }
    fullscreen_ = on;
    RefreshSizes();
    return true;
}

bool Window::SetSize(int width, int height) {
    if (!ValidSize(width, height)) {
        Log::Error(kCategory,
                   "cannot resize the window to " + SizeText(width, height) + " (each side must be 1 to 16384)");
        return false;
    }
    if (!offscreen_) {
        SDL_SetWindowSize(handles_->window, width, height);
        RefreshSizes();
        return true;
    }
    // An offscreen drawable is a fixed-size buffer made with its window, so a new
    // window brings one of the new size; the context, and all it holds, moves over.
    SDL_Window* replacement = SDL_CreateWindow(SDL_GetWindowTitle(handles_->window), SDL_WINDOWPOS_CENTERED,
                                               SDL_WINDOWPOS_CENTERED, width, height, handles_->flags);
    if (!replacement) {
        Log::Error(kCategory, "cannot resize the offscreen window to " + SizeText(width, height) + ": " + SdlError());
        return false;
    }
    if (SDL_GL_MakeCurrent(replacement, handles_->context) != 0) {
        Log::Error(kCategory, "cannot resize the offscreen window to " + SizeText(width, height) + ": " + SdlError());
        SDL_DestroyWindow(replacement);
        SDL_GL_MakeCurrent(handles_->window, handles_->context);
        return false;
    }
    SDL_DestroyWindow(handles_->window);
    handles_->window = replacement;
    id_ = SDL_GetWindowID(replacement);
    RefreshSizes();
    return true;
}

bool Window::MakeCurrent() {
    if (SDL_GL_MakeCurrent(handles_->window, handles_->context) != 0) {
        Log::Error(kCategory, "cannot make the GL context current: " + SdlError());
        return false;
    }
    return true;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(handles_->window); }

void Window::SetTitle(std::string_view title) { SDL_SetWindowTitle(handles_->window, std::string(title).c_str()); }

void Window::RefreshSizes() {
    const glm::ivec2 oldDrawable = drawableSize_;
    SDL_GetWindowSize(handles_->window, &size_.x, &size_.y);
    SDL_GetWindowSizeInPixels(handles_->window, &sizeInPixels_.x, &sizeInPixels_.y);
    SDL_GL_GetDrawableSize(handles_->window, &drawableSize_.x, &drawableSize_.y);
    if (drawableSize_ != oldDrawable) resized_ = true;
    Screen::SetSize(drawableSize_);
    if (size_.x > 0 && size_.y > 0) input_->SetWindowSize(Vec2(size_));
}

}  // namespace engine
