/*
 * Turns waypoints into a curve that can be queried by distance. The public distance queries first
 * call Refresh, which brings the cached world points and the distance table up to date;
 * ParameterAt then turns metres into a curve parameter, and Evaluate turns that into a point.
 * Those two read the cache as it stands and never refresh it themselves. Refresh leaves at least
 * one entry in the table, which is what makes table_.back() valid.
 */
#include "packages/spline_mover/PathManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace packages::spline_mover {

using engine::Vec3;

namespace {
constexpr int kSamplesPerSegment = 16;  // enough that the chord length is within a few mm on city-sized bends
}

Vec3 PathManager::WorldWaypoint(int index) const {
    // No range check here: index must lie from 0 to waypoints.size() - 1.
    return ObjectTransform().TransformPoint(waypoints[static_cast<std::size_t>(index)]);
}

void PathManager::Refresh() const {
    const std::size_t n = waypoints.size();
    // The empty-table test forces the first build even with no waypoints, when the sizes already
    // match.
    bool same = cachedPoints_.size() == n && cachedClosed_ == closed && !table_.empty();
    for (std::size_t i = 0; same && i < n; ++i) same = cachedPoints_[i] == WorldWaypoint(static_cast<int>(i));
    if (same) return;
    cachedPoints_.resize(n);
    for (std::size_t i = 0; i < n; ++i) cachedPoints_[i] = WorldWaypoint(static_cast<int>(i));
    cachedClosed_ = closed;
    table_.clear();
    table_.push_back({0.0f, 0.0f});
    if (n < 2) return;
    const int segments = static_cast<int>(closed ? n : n - 1);
    Vec3 previous = Evaluate(0.0f);
    float distance = 0.0f;
    // Four waypoints on an open path give 3 segments and 48 steps, so 49 entries with the one at
    // zero.
    for (int i = 1; i <= segments * kSamplesPerSegment; ++i) {
        const float t = static_cast<float>(i) / kSamplesPerSegment;
        const Vec3 p = Evaluate(t);
        distance += glm::distance(previous, p);
        previous = p;
        table_.push_back({distance, t});
    }
}

Vec3 PathManager::Evaluate(float t) const {
    const auto& p = cachedPoints_;
    const int n = static_cast<int>(p.size());
    if (n == 0) return ObjectTransform().Position();
    if (n == 1) return p[0];
    const int segments = closed ? n : n - 1;
    t = std::clamp(t, 0.0f, static_cast<float>(segments));
    // At the end of 3 segments t = 3 floors to 3; the cap keeps seg at 2 with u = 1, which gives
    // the last waypoint.
    const int seg = std::min(static_cast<int>(std::floor(t)), segments - 1);
    const float u = t - static_cast<float>(seg);
    auto at = [&](int i) -> Vec3 {
        // Adding n covers negative remainders: with n = 4, -1 becomes 3.
        if (closed) return p[static_cast<std::size_t>(((i % n) + n) % n)];
        // An open path's ends continue straight on, so the curve leaves them along the first and last legs.
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= n) return 2.0f * p[static_cast<std::size_t>(n - 1)] - p[static_cast<std::size_t>(n - 2)];
        return p[static_cast<std::size_t>(i)];
    };
    const Vec3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

float PathManager::Length() const {
    Refresh();
    return table_.back().distance;
}

float PathManager::ParameterAt(float metres) const {
    const float length = table_.back().distance;
    if (length <= 0.0f) return 0.0f;
    // Wraps both ways: on a 100 m loop, 105 becomes 5 and -5 becomes 95.
    if (closed) metres = std::fmod(std::fmod(metres, length) + length, length);
    metres = std::clamp(metres, 0.0f, length);
    auto it = std::lower_bound(table_.begin(), table_.end(), metres,
                               [](const Sample& s, float d) { return s.distance < d; });
    if (it == table_.begin()) return 0.0f;
    if (it == table_.end()) return table_.back().t;
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0.0f ? (metres - lo.distance) / span : 0.0f;
    // Linear between samples: 4.1 m between (4.0, t 0.5) and (4.2, t 0.5625) gives f = 0.5 and t =
    // 0.53125.
    return lo.t + (hi.t - lo.t) * f;
}

Vec3 PathManager::PointAtDistance(float metres) const {
    Refresh();
    return Evaluate(ParameterAt(metres));
}

Vec3 PathManager::DirectionAtDistance(float metres) const {
    Refresh();
    if (cachedPoints_.size() < 2) return Vec3(0.0f, 0.0f, 1.0f);
    const float end = table_.back().t;
    const float t = ParameterAt(metres);
    constexpr float kStep = 1e-3f;
    // The direction is the difference of two points just either side of t. At an open end it
    // becomes one-sided; on a loop, wrap carries it over the seam: with end = 4, t = 0 looks from
    // 3.999 to 0.001.
    const float a = closed ? t - kStep : std::max(0.0f, t - kStep);
    const float b = closed ? t + kStep : std::min(end, t + kStep);
    auto wrap = [&](float x) { return closed ? std::fmod(x + end, end) : x; };
    const Vec3 d = Evaluate(wrap(b)) - Evaluate(wrap(a));
    const float len = glm::length(d);
    return len > 1e-7f ? d / len : Vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace packages::spline_mover
