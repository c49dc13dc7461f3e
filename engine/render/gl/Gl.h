#pragma once

// The renderer's one way in to OpenGL ES 3.0. Only files of engine/render/gl and the
// renderer's own sources include this; the rest of the game never sees GL.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string_view>

namespace engine::gl {

// A byte offset into a bound buffer, as the GL calls that take one expect it.
inline const void* BufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

// Writes one log line naming `what` when GL reports an error, and clears it; true when there was none.
bool CheckErrors(std::string_view what);

}  // namespace engine::gl
