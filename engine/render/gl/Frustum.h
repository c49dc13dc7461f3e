#pragma once

#include <array>

#include "engine/math/Glm.h"

namespace engine::gl {

// The six planes of a view-projection volume, normals pointing inward.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection) {
        const glm::mat4 m = glm::transpose(viewProjection);
        planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (Vec4& p : planes_) p /= glm::length(Vec3(p));
    }

    // False only when the box lies wholly outside one plane.
    bool Intersects(Vec3 boxMin, Vec3 boxMax) const {
        for (const Vec4& p : planes_) {
            const Vec3 n(p);
            const Vec3 farthest(n.x >= 0.0f ? boxMax.x : boxMin.x, n.y >= 0.0f ? boxMax.y : boxMin.y,
                                n.z >= 0.0f ? boxMax.z : boxMin.z);
            if (glm::dot(n, farthest) + p.w < 0.0f) return false;
        }
        return true;
    }
    bool Intersects(Vec3 centre, float radius) const {
        for (const Vec4& p : planes_)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }

private:
    std::array<Vec4, 6> planes_;
};

// The world bounds of a local box moved by `transform`.
inline void TransformBounds(const Mat4& transform, Vec3 localMin, Vec3 localMax, Vec3& worldMin, Vec3& worldMax) {
    const Vec3 centre = (localMin + localMax) * 0.5f, half = (localMax - localMin) * 0.5f;
    const Vec3 worldCentre = Vec3(transform * Vec4(centre, 1.0f));
    const glm::mat3 m(transform);
    const Vec3 extent = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    worldMin = worldCentre - extent;
    worldMax = worldCentre + extent;
}

// Squared distance from a point to a box; 0 inside it.
inline float DistanceSquared(Vec3 point, Vec3 boxMin, Vec3 boxMax) {
    const Vec3 d = glm::max(glm::max(boxMin - point, point - boxMax), Vec3(0.0f));
    return glm::dot(d, d);
}

}  // namespace engine::gl
