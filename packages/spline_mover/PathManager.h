#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Glm.h"

namespace packages::spline_mover {

// A waypoint path: a smooth Catmull-Rom curve through `waypoints` (metres, in this
// object's local space), open or closed into a loop. Distances along it are metres of
// curve, measured on a table rebuilt whenever the waypoints or the object's placement change.
class PathManager : public engine::Component {
public:
    std::vector<engine::Vec3> waypoints;
    bool closed = false;  // the curve runs on from the last waypoint back to the first

    // Length of the curve, metres; 0 with fewer than two waypoints.
    float Length() const;
    // The world point `metres` along the curve, clamped to its ends (wrapped when closed).
    engine::Vec3 PointAtDistance(float metres) const;
    // The unit direction of travel at `metres` along the curve; +Z when the path has no length.
    engine::Vec3 DirectionAtDistance(float metres) const;
    // The waypoint `index` in world metres.
    engine::Vec3 WorldWaypoint(int index) const;

private:
    struct Sample {
        float distance;  // metres from the start
        float t;         // curve parameter: segment index plus the fraction into it
    };
    void Refresh() const;
    engine::Vec3 Evaluate(float t) const;
    float ParameterAt(float metres) const;

    mutable std::vector<engine::Vec3> cachedPoints_;  // world waypoints the table was built from
    mutable bool cachedClosed_ = false;
    mutable std::vector<Sample> table_;
};

}  // namespace packages::spline_mover
