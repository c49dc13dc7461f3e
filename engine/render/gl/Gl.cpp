#include "engine/render/gl/Gl.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::gl {

bool CheckErrors(std::string_view what) {
    bool clean = true;
    // A lost context reports errors for ever; a few reads are enough.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (clean) Log::Error("render", "OpenGL error " + std::to_string(error) + " in " + std::string(what));
        clean = false;
    }
    return clean;
}

}  // namespace engine::gl
