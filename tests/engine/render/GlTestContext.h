#pragma once

#include <SDL.h>

#include <string>

namespace rendertest {

// An offscreen SDL window with a current OpenGL ES 3.0 context, so that tests draw and
// read pixels back on a machine without a display (SDL's offscreen driver over EGL).
class GlTestContext {
public:
    GlTestContext(int width, int height) {
        if (!KeepDriverLoaded()) {
            error_ = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!window_) {
            error_ = std::string("window: ") + SDL_GetError();
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) error_ = std::string("context: ") + SDL_GetError();
    }
    ~GlTestContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }
    // Leaves this thread with no current context, as a headless run has.
    void Release() { SDL_GL_MakeCurrent(window_, nullptr); }
    void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

private:
    // Video and the GL driver stay loaded until the process ends: unloading the driver
    // strands its own allocations, which the leak checker would then blame on the tests.
    static bool KeepDriverLoaded() {
        static const bool loaded = [] {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        return loaded;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

}  // namespace rendertest
