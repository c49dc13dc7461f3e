/*
 * Answers questions about the calling thread's GL context, whether SDL or plain EGL made it.
 */
#include "engine/render/gl/GlContext.h"

#include <EGL/egl.h>
#include <SDL.h>

namespace engine::gl {

bool HasCurrentContext() {
    if (SDL_GL_GetCurrentContext() != nullptr) return true;
    return eglGetCurrentContext() != nullptr;
}

// Gives pixels, which can differ from window units on high-density displays. SDL is asked first,
// and EGL when SDL has no usable size.
std::optional<glm::ivec2> WindowFramebufferSize() {
    if (SDL_GL_GetCurrentContext() != nullptr) {
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(window, &width, &height);
            if (width > 0 && height > 0) return glm::ivec2(width, height);
        }
    }
    if (eglGetCurrentContext() != nullptr) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint width = 0, height = 0;
        // A context without a draw surface ends up with no size, so Capture refuses it.
        if (surface != nullptr && eglQuerySurface(display, surface, EGL_WIDTH, &width) &&
            eglQuerySurface(display, surface, EGL_HEIGHT, &height) && width > 0 && height > 0)
            return glm::ivec2(width, height);
    }
    return std::nullopt;
}

}  // namespace engine::gl
