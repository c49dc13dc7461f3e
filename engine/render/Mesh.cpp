/*
 * Builds the primitive meshes and joins meshes together. The flat shapes and the cylinder's sides
 * come from AddQuad; a capsule is a cylinder and two spheres put together by Append. The public
 * round shapes wrap the Make functions, which build one level of detail, and attach a second,
 * coarser result. Every triangle built here runs counter-clockwise seen from outside, matching its
 * normals, and new faces must keep to that.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Corners go counter-clockwise as seen from the side n points to. Each quad brings its own four
// vertices, so neighbouring faces keep separate normals and sharp edges. The two triangles share
// the diagonal from a to c.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

void Mesh::Bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3(0.0f);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    min = max = vertices.front();
    for (Vec3 v : vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
}

void Mesh::Append(const Mesh& other, const Mat4& transform) {
    // Taken before any vertex is added: it is the offset that makes the other mesh's indices point
    // at its copied vertices.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling, where the plain
    // matrix would tilt them. The transform must therefore be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Decided before the loop, while the counts still match. An empty target counts as having
    // normals (0 == 0), so it takes on those of the first mesh appended.
    const bool withNormals = normals.size() == vertices.size() && other.normals.size() == other.vertices.size();
    const bool withUvs = uvs.size() == vertices.size() && other.uvs.size() == other.vertices.size();
    for (std::size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vec3(transform * Vec4(other.vertices[i], 1.0f)));
        if (withNormals) normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
        if (withUvs) uvs.push_back(other.uvs[i]);
    }
    // The list must be one per vertex or empty, so if either mesh lacks normals the joined one has
    // none.
    if (!withNormals) normals.clear();
    if (!withUvs) uvs.clear();
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

// Six separate quads, 24 vertices in all, so that each face has a flat normal.
std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const Vec3 h = size * 0.5f;
    AddQuad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // Zero or fewer cells would divide by zero below.
    cells = std::max(1, cells);
    const float cw = width / static_cast<float>(cells), cd = depth / static_cast<float>(cells);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const float x0 = -width * 0.5f + cw * static_cast<float>(x), z0 = -depth * 0.5f + cd * static_cast<float>(z);
            // Every cell spans the whole 0..1 texture range, so a texture repeats once per cell.
            // With width 10 and 2 cells, x0 is -5 and then 0.
            AddQuad(*m, {x0, 0, z0 + cd}, {x0 + cw, 0, z0 + cd}, {x0 + cw, 0, z0}, {x0, 0, z0}, {0, 1, 0});
        }
    }
    return m;
}

namespace {

constexpr int kCoarserFrom = 8;  // segments; fewer are coarse enough as they are

// Rows of vertices run from the top pole (phi 0) to the bottom one (phi pi). Sixteen segments and
// 12 rings give 17 * 13 = 221 vertices.
std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                                static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a is a vertex in the upper row and b the one below it. In the pole rows one of the
            // two triangles has no area, as the pole's vertices coincide.
            const std::uint32_t a = r * row + s, b = a + row;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return m;
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vec3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
        // One normal for the whole side, halfway between its edges, so the sides are shaded flat.
        const Vec3 n = glm::normalize(d0 + d1);
        AddQuad(*m, d1 * radius + Vec3(0, -h, 0), d0 * radius + Vec3(0, -h, 0), d0 * radius + Vec3(0, h, 0),
                d1 * radius + Vec3(0, h, 0), n);
        // Caps as fans of thin triangles, one per side.
        for (int cap = 0; cap < 2; ++cap) {
            const float y = cap == 0 ? h : -h;
            const Vec3 up(0, cap == 0 ? 1.0f : -1.0f, 0);
            const auto base = static_cast<std::uint32_t>(m->vertices.size());
            m->vertices.insert(m->vertices.end(), {Vec3(0, y, 0), d0 * radius + Vec3(0, y, 0), d1 * radius + Vec3(0, y, 0)});
            m->normals.insert(m->normals.end(), {up, up, up});
            m->uvs.insert(m->uvs.end(), {Vec2(0.5f), Vec2(0, 0), Vec2(1, 0)});
            // The angle runs from +x towards +z, which is clockwise seen from above, so the top
            // cap swaps its rim points to face up.
            if (cap == 0) m->indices.insert(m->indices.end(), {base, base + 2, base + 1});
            else m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
        }
    }
    return m;
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    // The rounded ends take one radius each: radius 0.5 and height 2 leave a cylinder of 1 with
    // ball centres at 0.5 and -0.5. A height below 2 * radius gives a plain ball, taller than
    // asked.
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    auto body = MakeCylinder(radius, cylinder, segments);
    auto ball = MakeSphere(radius, segments, segments / 2 + 2);
    m->Append(*body, Mat4(1.0f));
    // Whole spheres serve as ends; their inner halves lie hidden within the cylinder.
    m->Append(*ball, glm::translate(Mat4(1.0f), Vec3(0, cylinder * 0.5f, 0)));
    m->Append(*ball, glm::translate(Mat4(1.0f), Vec3(0, -cylinder * 0.5f, 0)));
    return m;
}

// Halves a count but not below `least`, so the coarse shape keeps some roundness.
int Half(int count, int least) { return std::max(least, count / 2); }

}  // namespace

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = MakeSphere(radius, segments, rings);
    // Calls MakeSphere, not Sphere, so the coarser mesh has no coarser one of its own. The
    // defaults of 16 by 12 become 8 by 6, or 96 triangles for 384.
    if (segments >= kCoarserFrom) m->coarser = MakeSphere(radius, Half(segments, 4), Half(rings, 3));
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = MakeCylinder(radius, height, segments);
    if (segments >= kCoarserFrom) m->coarser = MakeCylinder(radius, height, Half(segments, 4));
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    auto m = MakeCapsule(radius, height, segments);
    // The capsule's rings follow from its segments: 16 give 10 rings, the halved 8 give 6.
    if (segments >= kCoarserFrom) m->coarser = MakeCapsule(radius, height, Half(segments, 4));
    return m;
}

}  // namespace engine
