/*
 * Exercises the points and widths of a LineRenderer by changing one component and reading its
 * state back, with nothing drawn. Bad input is held to two standards: a negative width or count is
 * logged and becomes zero, while a bad index must end the process. The log is shared state, so a
 * test that checks several messages clears it between them.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

class LineRendererTest : public testsupport::RuntimeFixture {
protected:
    LineRenderer& Make(LineRendererDesc desc = {}) {
        return SceneObject::Create("Route").AddComponent<LineRenderer>(std::move(desc));
    }
};

TEST_F(LineRendererTest, ThePointCountKeepsTheFirstPointsAndAddsNewOnesAtTheOrigin) {
    LineRenderer& line = Make({.positions = {Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)}});
    // Growing from three to five appends two zero points, and shrinking to two then drops from the
    // end, which leaves index 1 as the last valid one.
    line.SetPositionCount(5);
    EXPECT_EQ(line.Positions(), (std::vector<Vec3>{Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(0), Vec3(0)}));
    line.SetPositionCount(2);
    EXPECT_EQ(line.Positions(), (std::vector<Vec3>{Vec3(1, 0, 0), Vec3(2, 0, 0)}));
    line.SetPosition(1, Vec3(7, 8, 9));
    EXPECT_EQ(line.GetPosition(1), Vec3(7, 8, 9));
}

TEST_F(LineRendererTest, SetPositionsReplacesEveryPointAndTheCount) {
    LineRenderer& line = Make();
    const std::vector<Vec3> five{Vec3(0), Vec3(1), Vec3(2), Vec3(3), Vec3(4)};
    line.SetPositions(five);
    ASSERT_EQ(line.PositionCount(), 5);
    const std::vector<Vec3> two{Vec3(9), Vec3(8)};
    // Going from five points to two shows that no tail of the longer list survives.
    line.SetPositions(two);
    EXPECT_EQ(line.Positions(), two);
    line.SetPositions({});
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObjectIntoTheWorld) {
    LineRenderer& line = Make({.positions = {Vec3(0, 0, 1), Vec3(0, 2, 0)}, .useWorldSpace = false});
    line.ObjectTransform().SetPosition(Vec3(1, 0, 0));
    // The local point (0, 0, 1) turns to (1, 0, 0) and the object's position moves it to (2, 0,
    // 0). The point (0, 2, 0) lies on the turning axis, so it is only moved.
    line.ObjectTransform().SetRotation(EulerDegrees(0.0f, 90.0f, 0.0f));  // forward turns to +X
    const std::vector<Vec3> world = line.WorldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_TRUE(ApproximatelyEqual(world[0], Vec3(2, 0, 0)));
    EXPECT_TRUE(ApproximatelyEqual(world[1], Vec3(1, 2, 0)));
    line.useWorldSpace = true;
    EXPECT_EQ(line.WorldPositions(), line.Positions());
}

TEST_F(LineRendererTest, BadCountsAndWidthsWriteALine) {
    LineRenderer& line = Make({.positions = {Vec3(1)}, .startWidth = -1.0f, .endWidth = 0.5f});
    EXPECT_TRUE(Log::Contains("line width"));
    EXPECT_EQ(line.StartWidth(), 0.0f);
    EXPECT_EQ(line.EndWidth(), 0.5f);

    // Without this, the earlier "line width" message would satisfy the next check for "width".
    Log::Clear();
    line.SetWidth(0.3f, -0.2f);
    EXPECT_TRUE(Log::Contains("width"));
    EXPECT_EQ(line.StartWidth(), 0.0f);

    Log::Clear();
    line.SetPositionCount(-3);
    EXPECT_TRUE(Log::Contains("-3 points"));
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(LineRendererTest, AnIndexOutsideThePointsIsAProgrammingError) {
    LineRenderer& line = Make({.positions = {Vec3(1), Vec3(2)}});
    // With two points the valid indices are 0 and 1, so 2 and -1 are the nearest misses on either
    // side.
    EXPECT_DEATH((void)line.GetPosition(2), "line point index out of range");
    EXPECT_DEATH(line.SetPosition(-1, Vec3(0)), "line point index out of range");
}

}  // namespace
}  // namespace engine
