#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// One vertex as the lit shaders read it.
struct LitVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Vertex array with the lit layout on `vbo`, indices on `ibo` (both bound to it).
GLuint MakeLitVertexArray(GLuint vbo, GLuint ibo);

// Copies lit geometry into new GPU buffers with their vertex array, filling the four handles.
void UploadLitGeometry(const std::vector<LitVertex>& vertices, const std::vector<std::uint32_t>& indices,
                       GLuint& vertexArray, GLuint& vertexBuffer, GLuint& indexBuffer, GLsizei& indexCount);

// Appends `mesh` (moved by `transform`) as lit vertices and indices, with normals made from
// the triangles when it has none; false with `reason` set when it cannot be drawn.
bool AppendLitGeometry(const Mesh& mesh, const Mat4& transform, std::vector<LitVertex>& vertices,
                       std::vector<std::uint32_t>& indices, std::string& reason);

// A mesh on the GPU.
struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    Vec3 boundsMin{0.0f};  // local space
    Vec3 boundsMax{0.0f};
};

// GPU copies of the shared meshes, made on first use and freed once their mesh is gone.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The GPU copy of `mesh`; null for a mesh that cannot be drawn (no triangles, an index past
    // its vertices), with one log line per such mesh.
    const GpuMesh* Get(const MeshRef& mesh);
    // True when `mesh` can be drawn; the same log line as Get otherwise.
    bool Drawable(const MeshRef& mesh);
    // Frees the copies of meshes that no longer exist.
    void Sweep();
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        bool drawable = false;
        GpuMesh gpu;
    };
    Entry& Lookup(const MeshRef& mesh);
    static void Free(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine::gl
