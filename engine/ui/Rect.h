#pragma once

#include "engine/math/Glm.h"

namespace engine {

// 2D affine transforms of the UI (column vectors, homogeneous z).
using Mat3 = glm::mat3;

// An axis-aligned rectangle; min is the bottom-left corner. A rectangle whose
// min passes its max on either axis is empty and contains no point.
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    // The rectangle with bottom-left corner `position` and size `size`.
    static Rect FromPositionSize(Vec2 position, Vec2 size) { return Rect{position, position + size}; }

    Vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool IsEmpty() const { return max.x < min.x || max.y < min.y; }
    // True when p lies inside or on an edge.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // The overlap of both; empty when they do not meet.
    Rect Intersect(const Rect& other) const { return Rect{glm::max(min, other.min), glm::min(max, other.max)}; }
};

}  // namespace engine
