/*
 * Lays a street out of flat floors and checks where walkers may cross it. The walkable mask has to
 * lead over the crossing strip, while a path along the road must still run straight through that
 * strip. Without the strip the two sidewalks are cut off from each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::NavArea;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::Vec3;

class NavCrossingTest : public navtest::NavFixture {
protected:
    // A 40 m road along x between two sidewalks, with a crossing strip laid over its middle.
    void BuildStreet(bool crossing) {
        // The road spans z -4..4 and the sidewalks start right at its edges, 0.15 higher. The
        // crossing covers x -1.5..1.5 at road height.
        Floor("Road", Vec3(0, 0, 0), 40, 8, NavArea::Road);
        Floor("NorthWalk", Vec3(0, 0.15f, 6), 40, 4, NavArea::Walkable);
        Floor("SouthWalk", Vec3(0, 0.15f, -6), 40, 4, NavArea::Walkable);
        if (crossing) Floor("Crossing", Vec3(0, 0, 0), 3, 8, NavArea::Crossing);
    }
    static inline const Vec3 kNorth{5, 0.15f, 6};
    static inline const Vec3 kSouth{5, 0.15f, -6};
    static inline const Vec3 kRoadWest{-18, 0, 0};
    static inline const Vec3 kRoadEast{18, 0, 0};
};

TEST_F(NavCrossingTest, WalkersCrossOnlyAtTheCrossingAndTheRoadStaysWhole) {
    BuildStreet(true);
    const int walk = NavMesh::AreaMask("Walkable");
    const engine::NavPath across = Nav().CalculatePath(kNorth, kSouth, walk);
    ASSERT_EQ(across.status, NavPathStatus::Complete);
    // Down the sidewalk to the crossing, over it, and back: longer than straight across.
    EXPECT_GT(across.Length(), 14.0f);
    for (const Vec3& c : across.corners) {
        // A height of 0.1 or more means a sidewalk; a lower corner must lie on the strip, whose
        // half width is 1.5 plus 0.1 of slack.
        EXPECT_TRUE(c.y >= 0.1f || std::abs(c.x) <= 1.6f) << "walks on the road at x " << c.x;
    }
    const engine::NavPath along = Nav().CalculatePath(kRoadWest, kRoadEast, NavMesh::AreaMask("Road"));
    ASSERT_EQ(along.status, NavPathStatus::Complete);
    // The ends are 36 apart, so half a metre is all the detour allowed.
    EXPECT_LT(along.Length(), 36.5f);
    const auto onCrossing = Nav().SamplePosition(Vec3(0, 0, 0), 0.5f, walk);
    ASSERT_TRUE(onCrossing.has_value());
    EXPECT_EQ(onCrossing->area, engine::NavAreaIndex(NavArea::Crossing));
    const auto offCrossing = Nav().SamplePosition(Vec3(10, 0, 0), 0.5f, walk);
    // The message is built when the check fails, which is exactly when there is a position to
    // print.
    EXPECT_FALSE(offCrossing.has_value()) << offCrossing->position.x << " " << offCrossing->position.y << " "
                                          << offCrossing->position.z << " area " << offCrossing->area;
}

TEST_F(NavCrossingTest, WithoutACrossingTheRoadCannotBeWalked) {
    BuildStreet(false);
    EXPECT_EQ(Nav().CalculatePath(kNorth, kSouth, NavMesh::AreaMask("Walkable")).status, NavPathStatus::Unreachable);
}

}  // namespace
