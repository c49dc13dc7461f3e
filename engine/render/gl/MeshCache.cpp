/*
 * Checks meshes, turns them into one interleaved vertex layout and keeps their GPU copies. Get
 * goes through Lookup, which uploads on first use or after a change. AppendLitGeometry and
 * UploadLitGeometry do the two halves of that work and also stand alone, so that several meshes
 * can be joined in one pair of arrays before the upload. Sweep has to be called from time to time
 * to free copies whose mesh is gone.
 */
#include "engine/render/gl/MeshCache.h"

#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

// Compares the shared ownership, not the address, and works even when the weak pointer has
// expired.
bool SameOwner(const std::weak_ptr<const Mesh>& a, const MeshRef& b) { return !a.owner_before(b) && !b.owner_before(a); }

// Returns the rest of a sentence that starts with the mesh's name, or an empty string for a mesh
// that can be drawn. Normals and texture coordinates may be missing, but when present there must
// be one per vertex.
std::string Validate(const Mesh& mesh) {
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return "has no triangles";
    if (mesh.indices.size() % 3 != 0) return "has an index count that is not a multiple of 3";
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.vertices.size()) return "has a normal count unlike its vertex count";
    if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.vertices.size()) return "has a texture coordinate count unlike its vertex count";
    // The normals loop and the GPU both use the indices unchecked, so one past the end would reach
    // outside the arrays.
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) return "has an index past its vertices";
    for (Vec3 v : mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "has a vertex that is not a number";
    return {};
}

}  // namespace

GLuint MakeLitVertexArray(GLuint vbo, GLuint ibo) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(LitVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(LitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(LitVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(LitVertex, uv)));
    // The vertex array remembers the index buffer bound while it is bound itself, so it is
    // released first and later bindings do not change it.
    glBindVertexArray(0);
    return vao;
}

// The mesh is checked before anything is appended, so on false both arrays are as they were and
// the caller can go on with another mesh.
bool AppendLitGeometry(const Mesh& mesh, const Mat4& transform, std::vector<LitVertex>& vertices,
                       std::vector<std::uint32_t>& indices, std::string& reason) {
    reason = Validate(mesh);
    if (!reason.empty()) return false;
    // Indices are shifted past what is already there: after 24 earlier vertices, index 0 becomes
    // 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    std::vector<Vec3> made;
    const std::vector<Vec3>* normals = &mesh.normals;
    if (mesh.normals.empty()) {
        // Smooth normals from the faces around each vertex.
        made.assign(mesh.vertices.size(), Vec3(0.0f));
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            // The cross product is left at its full length, twice the triangle's area, so that
            // larger faces weigh more in the sum. Vertices not shared between faces keep their own
            // face's direction.
            const Vec3 n = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            made[a] += n;
            made[b] += n;
            made[c] += n;
        }
        normals = &made;
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3 n = normalMatrix * (*normals)[i];
        const float length = glm::length(n);
        // Normals that cancel out or come from triangles without area have no direction, and
        // dividing by their length would give NaN, so they point up.
        n = length > 1e-12f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
        vertices.push_back(LitVertex{Vec3(transform * Vec4(mesh.vertices[i], 1.0f)), n,
                                     mesh.uvs.empty() ? Vec2(0.0f) : mesh.uvs[i]});
    }
    for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    return true;
}

MeshCache::~MeshCache() {
    for (auto& [mesh, entry] : entries_) Free(entry.gpu);
}

// Resetting the handles to 0 makes a second call harmless and leaves the entry ready to be filled
// again.
void MeshCache::Free(GpuMesh& gpu) {
    if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = GpuMesh{};
}

// A mesh that fails its check keeps its entry with `drawable` false, so later calls neither check
// nor log it again until it counts as stale. Staleness looks at ownership and array sizes; new
// values in arrays of the same size do not cause an upload.
MeshCache::Entry& MeshCache::Lookup(const MeshRef& mesh) {
    auto [it, added] = entries_.try_emplace(mesh.get());
    Entry& entry = it->second;
    // A new mesh at a freed one's address, or one whose arrays were resized, is uploaded afresh.
    const bool stale = !added && (!SameOwner(entry.source, mesh) || entry.source.expired() ||
                                  entry.vertexCount != mesh->vertices.size() || entry.indexCount != mesh->indices.size());
    if (!added && !stale) return entry;
    Free(entry.gpu);
    entry.source = mesh;
    entry.vertexCount = mesh->vertices.size();
    entry.indexCount = mesh->indices.size();
    std::vector<LitVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::string reason;
    // The identity keeps the vertices in local space, to be placed by each draw's own matrix.
    entry.drawable = AppendLitGeometry(*mesh, Mat4(1.0f), vertices, indices, reason);
    if (!entry.drawable) {
        Log::Error("render", "mesh \"" + mesh->name + "\" " + reason + "; it is not drawn");
        return entry;
    }
    GpuMesh& gpu = entry.gpu;
    UploadLitGeometry(vertices, indices, gpu.vertexArray, gpu.vertexBuffer, gpu.indexBuffer, gpu.indexCount);
    mesh->Bounds(gpu.boundsMin, gpu.boundsMax);
    return entry;
}

void UploadLitGeometry(const std::vector<LitVertex>& vertices, const std::vector<std::uint32_t>& indices,
                       GLuint& vertexArray, GLuint& vertexBuffer, GLuint& indexBuffer, GLsizei& indexCount) {
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LitVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array stores the index buffer's name, not its contents, so the data can follow.
    // By then no vertex array of a mesh is bound, and unbinding the buffer at the end does not
    // detach it.
    vertexArray = MakeLitVertexArray(vertexBuffer, indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexCount = static_cast<GLsizei>(indices.size());
}

// The pointer leads into the cache and holds until Sweep drops the entry or the cache is
// destroyed.
const GpuMesh* MeshCache::Get(const MeshRef& mesh) {
    if (!mesh) return nullptr;
    Entry& entry = Lookup(mesh);
    return entry.drawable ? &entry.gpu : nullptr;
}

bool MeshCache::Drawable(const MeshRef& mesh) { return Get(mesh) != nullptr; }

void MeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The key of an expired entry is a dangling address, so only the weak pointer is
        // consulted.
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
