#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace engine {

// Triangle geometry in an object's local space, metres. Shared between objects.
struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;   // one per vertex, or empty
    std::vector<Vec2> uvs;       // one per vertex, or empty
    std::vector<std::uint32_t> indices;  // three per triangle
    // The same shape in fewer triangles, drawn in its place where it is small on screen; none
    // for most meshes. The round primitives below make their own.
    std::shared_ptr<const Mesh> coarser;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the vertices; both zero for an empty mesh.
    void Bounds(Vec3& min, Vec3& max) const;
    // Appends `other` moved by `transform` (for composed models and static batches).
    void Append(const Mesh& other, const Mat4& transform);

    // Primitives centred on the origin (the plane lies in y = 0, facing up). The round ones of
    // eight segments or more carry a coarser copy of half the segments and rings.
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.0f));
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cells = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // Upright along y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16);
};

using MeshRef = std::shared_ptr<const Mesh>;

// Holds the mesh an object shows (and that colliders and navigation may take).
class MeshFilter : public Behaviour {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshRef m) : mesh(std::move(m)) {}
    MeshRef mesh;
};

}  // namespace engine
