#pragma once

#include <vector>

#include "engine/math/Glm.h"

namespace engine {

enum class NavPathStatus {
    Empty,        // nothing computed yet, or cleared
    Complete,     // the corners lead from the start to the target
    Unreachable,  // both ends are on the mesh but no way joins them inside the area mask
    OffMesh,      // the start or the target has no mesh point near it (or there is no mesh)
};

// A computed path: its corners from the start to the target, world metres.
// Empty unless the status is Complete.
struct NavPath {
    std::vector<Vec3> corners;
    NavPathStatus status = NavPathStatus::Empty;

    bool IsComplete() const { return status == NavPathStatus::Complete; }
    int CornerCount() const { return static_cast<int>(corners.size()); }
    // Sum of the segment lengths between the corners, metres.
    float Length() const {
        float sum = 0.0f;
        for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
        return sum;
    }
    // Empties the corners (keeping their storage) and sets the status to Empty.
    void Clear() {
        corners.clear();
        status = NavPathStatus::Empty;
    }
};

// A point found on the navigation mesh.
struct NavHit {
    Vec3 position{0.0f};  // on the mesh surface, world metres
    int area = 0;         // area index (see NavArea)
    float distance = 0.0f;  // from the sampled point, metres
};

}  // namespace engine
