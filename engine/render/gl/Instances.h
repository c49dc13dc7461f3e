#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// What each copy of an instanced mesh hands the lit and depth shaders.
struct InstanceData {
    Mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Vec4 color{1.0f};
    Vec3 emission{0.0f};
};
static_assert(sizeof(InstanceData) == 128, "the instance attributes' offsets and stride assume this layout");

// One GPU buffer of instance data, filled once per pass and drawn from in ranges.
class InstanceBuffer {
public:
    InstanceBuffer() = default;
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Replaces the buffer's contents with `instances`.
    void Upload(const std::vector<InstanceData>& instances);
    // Points the bound vertex array's per-instance attributes (colour, glow, model and normal
    // matrices) at the instances from `first` on.
    void Point(std::size_t first) const;
    // The values the per-instance attributes take in vertex arrays that do not point them at a
    // buffer: world-space vertices that carry their own colour and glow.
    static void SetWorldSpaceDefaults();

private:
    GLuint buffer_ = 0;
};

}  // namespace engine::gl
