#pragma once

#include <optional>

#include "engine/math/Glm.h"

namespace engine::gl {

// True when an OpenGL ES context is current on this thread (made by SDL or straight through EGL).
bool HasCurrentContext();
// The pixel size of the current context's window framebuffer; none without a context.
std::optional<glm::ivec2> WindowFramebufferSize();

}  // namespace engine::gl
