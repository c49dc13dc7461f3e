/*
 * Feeds per-copy data to instanced draws. A pass uploads all its instances at once, then calls
 * Point before each range it draws, with that range's vertex array bound.
 */
#include "engine/render/gl/Instances.h"

#include <cstddef>

namespace engine::gl {
namespace {

// A matrix takes one location per column, so the model fills 5 to 8 and the normal matrix 9 to 11.
// Locations 0 to 2 belong to the mesh's own vertices.
constexpr GLuint kColor = 3, kEmission = 4, kModel = 5, kNormalMatrix = 9;
constexpr auto kStride = static_cast<GLsizei>(sizeof(InstanceData));

void Attribute(GLuint location, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, kStride, BufferOffset(offset));
    // Moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
}

}  // namespace

InstanceBuffer::~InstanceBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

// An empty list returns early and leaves the old contents in place.
void InstanceBuffer::Upload(const std::vector<InstanceData>& instances) {
    if (instances.empty()) return;
    if (!buffer_) glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store each pass, so that the driver need not wait for the last pass's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstanceBuffer::Point(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The offset stands in for a base instance, which ES 3.0 draws lack: `first` 3 starts at byte
    // 384.
    const std::size_t base = first * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column)
        Attribute(kModel + column, 4, base + offsetof(InstanceData, model) + column * sizeof(Vec4));
    for (GLuint column = 0; column < 3; ++column)
        Attribute(kNormalMatrix + column, 3, base + offsetof(InstanceData, normalMatrix) + column * sizeof(Vec3));
    Attribute(kColor, 4, base + offsetof(InstanceData, color));
    Attribute(kEmission, 3, base + offsetof(InstanceData, emission));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// These values belong to the context, not to a vertex array, and apply only where the attribute's
// array is disabled. Both matrices become the identity.
void InstanceBuffer::SetWorldSpaceDefaults() {
    glVertexAttrib4f(kModel + 0, 1.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kModel + 1, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kModel + 2, 0.0f, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(kModel + 3, 0.0f, 0.0f, 0.0f, 1.0f);
    glVertexAttrib3f(kNormalMatrix + 0, 1.0f, 0.0f, 0.0f);
    glVertexAttrib3f(kNormalMatrix + 1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib3f(kNormalMatrix + 2, 0.0f, 0.0f, 1.0f);
}

}  // namespace engine::gl
