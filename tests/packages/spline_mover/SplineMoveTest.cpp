/*
 * Drives a spline mover along small hand-made paths inside a headless runtime and checks where it
 * stands after a known time. The fixture builds a path and a mover; a test then starts the mover,
 * runs the clock and compares its position with speed times time. At 5 m/s on a 20 m path, two
 * seconds means z = 10. The first test asks the path itself for points and lengths, and the rest
 * rely on those distances being true metres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/spline_mover/PathManager.h"
#include "packages/spline_mover/SplineMove.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::spline_mover::LoopType;
using packages::spline_mover::PathManager;
using packages::spline_mover::SplineMove;

class SplineMoveTest : public testsupport::RuntimeFixture {
protected:
    // Waypoints are local to the path's object: with `origin` (5, 0, 0) a waypoint (0, 0, 10) lies
    // at (5, 0, 10) in the world.
    PathManager& Path(std::vector<Vec3> points, bool closed = false, Vec3 origin = Vec3(0.0f)) {
        SceneObject& o = SceneObject::Create("Path");
        o.transform.SetPosition(origin);
        PathManager& p = o.AddComponent<PathManager>();
        p.waypoints = std::move(points);
        p.closed = closed;
        return p;
    }
    // A mover on `path` at 5 m/s; with `body`, through a kinematic body.
    SplineMove& Mover(PathManager& path, bool body = false) {
        SceneObject& o = SceneObject::Create("Bus");
        if (body) {
            o.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
            o.AddComponent<engine::BoxCollider>();
        }
        SplineMove& m = o.AddComponent<SplineMove>();
        m.pathContainer = path;
        m.speed = 5.0f;
        return m;
    }
    static Vec3 At(const SplineMove& m) { return m.ObjectTransform().Position(); }
};

TEST_F(SplineMoveTest, TheCurvePassesThroughEveryWaypointAndMeasuresItsLength) {
    PathManager& straight = Path({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)}, false, Vec3(5, 0, 0));
    // Evenly spaced waypoints in a line must give a curve as long as the line, or speed times time
    // would not predict a position.
    EXPECT_NEAR(straight.Length(), 20.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(straight.PointAtDistance(7.0f), Vec3(5, 0, 7)), 0.0f, 1e-3f);
    EXPECT_EQ(straight.PointAtDistance(-3.0f), straight.PointAtDistance(0.0f));  // clamped at the ends
    EXPECT_NEAR(glm::distance(straight.PointAtDistance(99.0f), Vec3(5, 0, 20)), 0.0f, 1e-4f);
    // At the very end there is still a direction, so a mover that stops there keeps its heading. A
    // dot product above 0.999 allows about 2.6 degrees.
    EXPECT_GT(glm::dot(straight.DirectionAtDistance(20.0f), Vec3(0, 0, 1)), 0.999f);

    PathManager& square = Path({Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(20, 0, 20), Vec3(0, 0, 20)}, true);
    const float length = square.Length();
    // Straight sides would add up to 80 m; the band leaves room for the curve to cut or bulge at
    // the corners.
    EXPECT_GT(length, 70.0f);  // a rounded square of side 20
    EXPECT_LT(length, 85.0f);
    for (int i = 0; i < 4; ++i) {
        float nearest = 1e9f;
        // Samples 0.05 m apart leave a point of the curve at most about 0.025 m from the nearest
        // one, so the 0.05 m limit below leaves as much again for error.
        for (float d = 0.0f; d < length; d += 0.05f)
            nearest = std::min(nearest, glm::distance(square.PointAtDistance(d), square.WorldWaypoint(i)));
        EXPECT_LT(nearest, 0.05f) << "waypoint " << i;
    }
    // Closed: distances wrap round.
    EXPECT_LT(glm::distance(square.PointAtDistance(length + 3.0f), square.PointAtDistance(3.0f)), 1e-3f);
    // The table follows a moved waypoint.
    square.waypoints[0] = Vec3(-10, 0, -10);
    // No rebuild is asked for between the edit and this call. The two sides at that corner grow
    // from 20 m to about 31.6 m each.
    EXPECT_GT(square.Length(), length + 5.0f);
}

TEST_F(SplineMoveTest, MovesAlongThePathFacingTheWayItGoes) {
    SplineMove& m = Mover(Path({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)}));
    m.StartMove();
    EXPECT_EQ(At(m), Vec3(0.0f));
    RunSeconds(2.0f);
    EXPECT_NEAR(At(m).z, 10.0f, 0.1f);
    EXPECT_NEAR(m.Distance(), 10.0f, 0.1f);
    EXPECT_GT(glm::dot(m.ObjectTransform().Forward(), Vec3(0, 0, 1)), 0.999f);
}

// The 100 m path is long enough that a mover which wrongly ran on would show it: 10 m plus 15 s at
// 5 m/s is 85 m, still short of the end.
TEST_F(SplineMoveTest, PausedAndDisabledItHoldsAndEnabledAndResumedItCarriesOn) {
    SplineMove& m = Mover(Path({Vec3(0, 0, 0), Vec3(0, 0, 50), Vec3(0, 0, 100)}));
    m.StartMove();
    RunSeconds(2.0f);
    const Vec3 held = At(m);
    m.Pause();
    m.SetEnabled(false);
    EXPECT_TRUE(m.IsPaused());
    RunSeconds(15.0f);
    EXPECT_EQ(At(m), held);
    m.SetEnabled(true);
    m.Resume();
    EXPECT_FALSE(m.IsPaused());
    RunSeconds(1.0f);
    EXPECT_NEAR(At(m).z, held.z + 5.0f, 0.1f);

    // Either alone holds it too.
    const Vec3 now = At(m);
    m.SetEnabled(false);
    RunSeconds(1.0f);
    EXPECT_EQ(At(m), now);
    // No frame runs between enabling and pausing, so the mover gets no time to advance and `now`
    // still holds for the second check.
    m.SetEnabled(true);
    m.Pause();
    RunSeconds(1.0f);
    EXPECT_EQ(At(m), now);
}

TEST_F(SplineMoveTest, MovesThroughItsKinematicBody) {
    SplineMove& m = Mover(Path({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)}), true);
    m.StartMove();
    RunSeconds(2.0f);
    EXPECT_NEAR(At(m).z, 10.0f, 0.15f);
    // The body and the transform must agree, since physics works from the one and the scene from
    // the other.
    EXPECT_NEAR(m.GetComponent<engine::Rigidbody>()->Position().z, At(m).z, 1e-3f);
}

// Five seconds at 5 m/s is 25 m, 5 m more than the path has. None stops at 20, Loop starts over
// and reaches 5, PingPong turns back to 20 - 5 = 15.
struct LoopCase {
    std::string name;
    LoopType loop;
    float expectedZ;  // after 5 s at 5 m/s on a 20 m path
    bool moving;
};

class SplineLoopTest : public SplineMoveTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SplineLoopTest, AtTheEndItStopsStartsOverOrTurnsRound) {
    SplineMove& m = Mover(Path({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)}));
    m.loopType = GetParam().loop;
    m.StartMove();
    RunSeconds(5.0f);
    EXPECT_NEAR(At(m).z, GetParam().expectedZ, 0.15f);
    EXPECT_EQ(m.IsMoving(), GetParam().moving);
}

// The lambda makes the case's name the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplineLoopTest,
                         ::testing::Values(LoopCase{"None", LoopType::None, 20.0f, false},
                                           LoopCase{"Loop", LoopType::Loop, 5.0f, true},
                                           LoopCase{"PingPong", LoopType::PingPong, 15.0f, true}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(SplineMoveTest, StartsBeforeItsFirstFrameWhenAskedAndStopEndsTheMove) {
    SplineMove& m = Mover(Path({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)}));
    // Set before any frame has run; the move begins without a call to StartMove.
    m.onStart = true;
    RunSeconds(1.0f);
    EXPECT_TRUE(m.IsMoving());
    EXPECT_NEAR(At(m).z, 5.0f, 0.1f);
    m.Stop();
    RunSeconds(1.0f);
    EXPECT_FALSE(m.IsMoving());
    EXPECT_NEAR(At(m).z, 5.0f, 0.1f);
    m.StartMove();
    // No frame runs after StartMove, so the jump from z = 5 back to the path's start happens
    // inside the call.
    EXPECT_EQ(At(m), Vec3(0.0f));
}

TEST_F(SplineMoveTest, WithoutAPathItStaysPut) {
    SceneObject& o = SceneObject::Create("Lonely");
    o.transform.SetPosition(Vec3(3, 0, 3));
    SplineMove& m = o.AddComponent<SplineMove>();
    m.StartMove();
    RunSeconds(1.0f);
    EXPECT_EQ(o.transform.Position(), Vec3(3, 0, 3));
    m.pathContainer = Path({Vec3(1, 0, 1)});  // a single waypoint: no length, but a place
    // The first StartMove had no path to take up, so the move is asked for again now that there is
    // one.
    m.StartMove();
    RunSeconds(1.0f);
    EXPECT_EQ(o.transform.Position(), Vec3(1, 0, 1));
}

}  // namespace
