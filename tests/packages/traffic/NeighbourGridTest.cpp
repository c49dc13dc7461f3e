#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "packages/traffic/NeighbourGrid.h"

using engine::Vec3;
using packages::traffic::NeighbourGrid;

namespace {

// What a walk over every point finds: each one within `radius` on the ground plane,
// and every point that is not finite.
std::set<std::size_t> Quadratic(const std::vector<Vec3>& points, Vec3 centre, float radius) {
    std::set<std::size_t> out;
    const bool finiteQuery = std::isfinite(centre.x) && std::isfinite(centre.z) && std::isfinite(radius);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 p = points[i];
        if (!finiteQuery || !std::isfinite(p.x) || !std::isfinite(p.z)) {
            out.insert(i);
            continue;
        }
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        if (dx * dx + dz * dz <= radius * radius) out.insert(i);
    }
    return out;
}

std::vector<std::size_t> Near(const NeighbourGrid& grid, Vec3 centre, float radius) {
    std::vector<std::size_t> out;
    grid.ForEachNear(centre, radius, [&](std::size_t i) { out.push_back(i); });
    return out;
}

void ExpectSame(const NeighbourGrid& grid, const std::vector<Vec3>& points, Vec3 centre, float radius) {
    std::vector<std::size_t> found = Near(grid, centre, radius);
    const std::size_t visits = found.size();
    std::sort(found.begin(), found.end());
    const std::set<std::size_t> expected = Quadratic(points, centre, radius);
    EXPECT_EQ(std::set<std::size_t>(found.begin(), found.end()), expected)
        << "at " << centre.x << "," << centre.z << " radius " << radius;
    EXPECT_EQ(visits, expected.size()) << "a point was visited twice";
}

// Random traffic-like scenes of many sizes and densities, queried at random radii: the
// grid finds exactly what the quadratic search finds, each point once.
TEST(NeighbourGridTest, FindsWhatTheQuadraticSearchFinds) {
    std::mt19937 rng(3);
    NeighbourGrid grid;  // one grid rebuilt each time, as the traffic does every frame
    struct Scene {
        int points;
        float extent;  // metres across
        float cell;
    };
    const Scene scenes[] = {{0, 10, 20}, {1, 10, 20}, {40, 100, 20}, {300, 1000, 20}, {300, 30, 20},
                            {500, 400, 3}, {200, 5000, 50}};
    for (const Scene& s : scenes) {
        std::uniform_real_distribution<float> at(-s.extent / 2, s.extent / 2);
        std::vector<Vec3> points;
        for (int i = 0; i < s.points; ++i) points.emplace_back(at(rng), at(rng) * 0.1f, at(rng));
        // Some share a spot exactly, as vehicles parked on one node would.
        if (points.size() > 4) points[3] = points[2];
        grid.Build(points, s.cell);
        std::uniform_real_distribution<float> radius(0.0f, 60.0f);
        for (int q = 0; q < 200; ++q) ExpectSame(grid, points, Vec3(at(rng), 0, at(rng)), radius(rng));
        // On a point, at its exact distance, and wide enough to take in everything.
        if (!points.empty()) {
            ExpectSame(grid, points, points[0], 0.0f);
            ExpectSame(grid, points, Vec3(points[0].x + 7.0f, 0, points[0].z), 7.0f);
            ExpectSame(grid, points, Vec3(0), 10.0f * s.extent);
        }
    }
}

// Points or queries far out, not finite, or on cell edges and negative coordinates.
TEST(NeighbourGridTest, OddPointsAndQueriesStillMatch) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> points = {{0, 0, 0},    {20, 0, 0},   {-20, 0, -20}, {-0.0f, 0, 19.999f},
                                      {1e30f, 0, 0}, {-1e30f, 0, 1e30f}, {nan, 0, 0}, {0, 0, inf},
                                      {0, nan, 0},  {-40, 0, 0}};
    NeighbourGrid grid;
    grid.Build(points, 20.0f);
    const struct {
        Vec3 centre;
        float radius;
    } queries[] = {{{0, 0, 0}, 20.0f},   {{-20, 0, -20}, 0.0f}, {{10, 0, 10}, 15.0f}, {{1e30f, 0, 0}, 1.0f},
                   {{nan, 0, 0}, 5.0f},  {{0, 0, 0}, inf},      {{0, 0, 0}, nan},     {{-30, 0, 0}, 10.0f},
                   {{0, 0, 0}, -20.0f},  {{0, 0, 0}, 1e6f}};
    for (const auto& q : queries) ExpectSame(grid, points, q.centre, std::abs(q.radius));
    // A negative radius reaches as far as its size, as the squared distance test does.
    std::vector<std::size_t> negative = Near(grid, Vec3(0), -20.0f), positive = Near(grid, Vec3(0), 20.0f);
    std::sort(negative.begin(), negative.end());
    std::sort(positive.begin(), positive.end());
    EXPECT_EQ(negative, positive);
}

// A rebuild forgets the last snapshot.
TEST(NeighbourGridTest, ARebuildReplacesThePoints) {
    NeighbourGrid grid;
    grid.Build({{0, 0, 0}, {1, 0, 1}}, 20.0f);
    EXPECT_EQ(Near(grid, Vec3(0), 5.0f).size(), 2u);
    grid.Build({{100, 0, 100}}, 20.0f);
    EXPECT_TRUE(Near(grid, Vec3(0), 5.0f).empty());
    EXPECT_EQ(Near(grid, Vec3(100, 0, 100), 5.0f), std::vector<std::size_t>{0});
    grid.Build({}, 20.0f);
    EXPECT_TRUE(Near(grid, Vec3(100, 0, 100), 5.0f).empty());
}

}  // namespace
