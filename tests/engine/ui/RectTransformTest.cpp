/*
 * Checks how anchors, pivot, size, rotation and scale turn into a rectangle on the canvas. The
 * parameterised test builds a canvas, a parent and a child from two setups, then compares the
 * child's four corners with values worked out by hand and probes containment just inside and
 * outside. The fixture tests after it cover shapes and hierarchies that don't fit that table, such
 * as a parent without a rectangle or a canvas within a canvas.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/math/MathUtil.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::RectTransform;
using engine::Vec2;

// A case names just the fields it changes. Left empty, a setup is a 100 x 100 square centred in
// its parent, with no turn or scaling.
struct RectSetup {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.0f};
    Vec2 anchoredPosition{0.0f};
    float rotationZ = 0.0f;  // degrees
    Vec2 scale{1.0f};
};

// Corners keep the child's own order when it is turned. In RotatedQuarterTurn the first one is
// (660, 310), which is the lower right on the canvas.
struct RectCase {
    std::string name;
    RectSetup parent;
    RectSetup child;
    std::array<Vec2, 4> corners;  // bottom-left, top-left, top-right, bottom-right of the child's own rectangle
};

void Apply(RectTransform& rt, const RectSetup& s) {
    rt.anchorMin = s.anchorMin;
    rt.anchorMax = s.anchorMax;
    rt.pivot = s.pivot;
    rt.sizeDelta = s.sizeDelta;
    rt.anchoredPosition = s.anchoredPosition;
    rt.ObjectTransform().SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, s.rotationZ));
    // Depth keeps a scale of 1, since the setup describes two axes.
    rt.ObjectTransform().SetLocalScale(engine::Vec3(s.scale, 1.0f));
}

// A 400 x 200 panel in the middle of the 1280 x 720 canvas: (440, 260) to (840, 460).
const RectSetup kPanel{.sizeDelta = Vec2(400.0f, 200.0f)};

class RectTransformTest : public uitest::UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectTransformTest, ChildCornersInCanvasSpace) {
    const RectCase& c = GetParam();
    engine::Canvas& canvas = MakeCanvas();
    auto& parent = canvas.Object().CreateChild("Panel").AddComponent<RectTransform>();
    Apply(parent, c.parent);
    auto& child = parent.Object().CreateChild("Child").AddComponent<RectTransform>();
    Apply(child, c.child);

    const std::array<Vec2, 4> corners = child.CanvasCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-3f) << "corner " << i;
    }
    // The centre of the child is inside it; a point just beyond its first edge is not.
    const Vec2 center = (c.corners[0] + c.corners[2]) * 0.5f;
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre at any rotation.
    EXPECT_TRUE(child.ContainsCanvasPoint(center));
    // Steps 5% of both edges away from the first corner. For CentredDefault that is (590, 310) +
    // (0, -5) + (-5, 0) = (585, 305). Using the corners themselves makes it point outwards for
    // turned shapes too.
    const Vec2 outward = c.corners[0] + (c.corners[0] - c.corners[1]) * 0.05f + (c.corners[0] - c.corners[3]) * 0.05f;
    EXPECT_FALSE(child.ContainsCanvasPoint(outward));
}

// Size is the parent's size times the anchor span plus sizeDelta: StretchedWithMargins gives 400 -
// 20 = 380 by 200 - 40 = 160. The pivot lands on the anchor plus anchoredPosition:
// OffCentrePivotAndPosition has it at (670, 350), so the left edge is 670 - 25 = 645 and the
// bottom 350 - 30 = 320. InsideRotatedScaledParent takes the parent's right-middle point (200, 0),
// doubles it to (400, 0) and turns it to (0, 400), which is (640, 760) on the canvas; the 20 px
// child is drawn 40 px wide around it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectTransformTest,
    ::testing::Values(
        RectCase{"CentredDefault", kPanel, {}, {Vec2(590, 310), Vec2(590, 410), Vec2(690, 410), Vec2(690, 310)}},
        RectCase{"StretchedFillsParent", kPanel, {.anchorMin = Vec2(0), .anchorMax = Vec2(1), .sizeDelta = Vec2(0)},
                 {Vec2(440, 260), Vec2(440, 460), Vec2(840, 460), Vec2(840, 260)}},
        RectCase{"StretchedWithMargins", kPanel,
                 {.anchorMin = Vec2(0), .anchorMax = Vec2(1), .sizeDelta = Vec2(-20, -40)},
                 {Vec2(450, 280), Vec2(450, 440), Vec2(830, 440), Vec2(830, 280)}},
        RectCase{"BottomLeftWithOffset", kPanel,
                 {.anchorMin = Vec2(0), .anchorMax = Vec2(0), .pivot = Vec2(0), .sizeDelta = Vec2(50, 30),
                  .anchoredPosition = Vec2(10, 20)},
                 {Vec2(450, 280), Vec2(450, 310), Vec2(500, 310), Vec2(500, 280)}},
        RectCase{"TopRightInset", kPanel,
                 {.anchorMin = Vec2(1), .anchorMax = Vec2(1), .pivot = Vec2(1), .sizeDelta = Vec2(60, 40),
                  .anchoredPosition = Vec2(-5, -5)},
                 {Vec2(775, 415), Vec2(775, 455), Vec2(835, 455), Vec2(835, 415)}},
        RectCase{"TopBand", kPanel,
                 {.anchorMin = Vec2(0, 1), .anchorMax = Vec2(1, 1), .pivot = Vec2(0.5f, 1), .sizeDelta = Vec2(0, 50)},
                 {Vec2(440, 410), Vec2(440, 460), Vec2(840, 460), Vec2(840, 410)}},
        RectCase{"OffCentrePivotAndPosition", kPanel,
                 {.pivot = Vec2(0.25f, 0.75f), .sizeDelta = Vec2(100, 40), .anchoredPosition = Vec2(30, -10)},
                 {Vec2(645, 320), Vec2(645, 360), Vec2(745, 360), Vec2(745, 320)}},
        RectCase{"ScaledAboutPivot", kPanel, {.pivot = Vec2(0), .sizeDelta = Vec2(100, 50), .scale = Vec2(2, 0.5f)},
                 {Vec2(640, 360), Vec2(640, 385), Vec2(840, 385), Vec2(840, 360)}},
        RectCase{"RotatedQuarterTurn", kPanel, {.sizeDelta = Vec2(100, 40), .rotationZ = 90},
                 {Vec2(660, 310), Vec2(620, 310), Vec2(620, 410), Vec2(660, 410)}},
        RectCase{"InsideRotatedScaledParent", RectSetup{.sizeDelta = Vec2(400, 200), .rotationZ = 90, .scale = Vec2(2)},
                 {.anchorMin = Vec2(1, 0.5f), .anchorMax = Vec2(1, 0.5f), .sizeDelta = Vec2(20)},
                 {Vec2(660, 740), Vec2(620, 740), Vec2(620, 780), Vec2(660, 780)}},
        RectCase{"ParentAnchoredToCanvasCorner",
                 RectSetup{.anchorMin = Vec2(0), .anchorMax = Vec2(0), .pivot = Vec2(0), .sizeDelta = Vec2(200, 100)},
                 {.anchorMin = Vec2(1), .anchorMax = Vec2(1), .pivot = Vec2(1), .sizeDelta = Vec2(20, 10)},
                 {Vec2(180, 90), Vec2(180, 100), Vec2(200, 100), Vec2(200, 90)}}),
    [](const auto& testInfo) { return testInfo.param.name; });

class RectTransformShapeTest : public uitest::UiFixture {};

TEST_F(RectTransformShapeTest, RotationCountsForContainmentNotJustTheBound) {
    engine::Canvas& canvas = MakeCanvas();
    // Half the bar is 100 px long and 10 px thick. Turned by 45 degrees its bound reaches (100 +
    // 10) * 0.707 = 78 px from the centre, so a point 60 px to the side is within the bound but
    // well off the bar.
    RectTransform& bar = MakeRect(canvas.Object(), "Bar", Vec2(640, 360), Vec2(200, 20));
    bar.ObjectTransform().SetLocalEulerAngles(engine::Vec3(0, 0, 45));
    const Vec2 alongBar = Vec2(640, 360) + Vec2(60.0f, 60.0f);  // on the bar's axis, 85 px out
    const Vec2 offAxis = Vec2(640, 360) + Vec2(60.0f, 0.0f);    // inside the bound, 42 px off the axis
    EXPECT_TRUE(bar.ContainsCanvasPoint(alongBar));
    EXPECT_TRUE(bar.CanvasBounds().Contains(offAxis));
    EXPECT_FALSE(bar.ContainsCanvasPoint(offAxis));
}

TEST_F(RectTransformShapeTest, ZeroScaleContainsNothing) {
    engine::Canvas& canvas = MakeCanvas();
    RectTransform& r = MakeRect(canvas.Object(), "Flat", Vec2(640, 360), Vec2(100, 100));
    // With no width left the rectangle is a line, and even its own centre must not count as
    // inside.
    r.ObjectTransform().SetLocalScale(engine::Vec3(0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(r.ContainsCanvasPoint(Vec2(640, 360)));
}

TEST_F(RectTransformShapeTest, ObjectWithoutRectCoversItsParent) {
    engine::Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas.Object(), "Panel", Vec2(300, 200), Vec2(200, 100));
    engine::SceneObject& group = panel.Object().CreateChild("Group");  // no RectTransform
    auto& leaf = group.CreateChild("Leaf").AddComponent<RectTransform>();
    // Stretching has to reach past the plain group to the panel, which spans 300 ± 100 by 200 ±
    // 50.
    leaf.StretchToParent();
    EXPECT_EQ(leaf.CanvasBounds().min, Vec2(200, 150));
    EXPECT_EQ(leaf.CanvasBounds().max, Vec2(400, 250));
}

TEST_F(RectTransformShapeTest, PlaceAnchorsAndPivotsAtThePoint) {
    engine::Canvas& canvas = MakeCanvas();
    auto& r = canvas.Object().CreateChild("Corner").AddComponent<RectTransform>();
    // The bottom-right corner of the canvas serves as both anchor and pivot. The offset puts the
    // right edge at 1270 and the bottom at 10, and the size then extends left to 1150 and up to
    // 90.
    r.Place(Vec2(1.0f, 0.0f), Vec2(120, 80), Vec2(-10, 10));
    EXPECT_EQ(r.CanvasBounds().min, Vec2(1280 - 130, 10));
    EXPECT_EQ(r.CanvasBounds().max, Vec2(1280 - 10, 90));
    EXPECT_EQ(r.Size(), Vec2(120, 80));
}

TEST_F(RectTransformShapeTest, NestedCanvasLaysOutInsideItsRoot) {
    engine::Canvas& canvas = MakeCanvas();
    RectTransform& inner = MakeRect(canvas.Object(), "Inner", Vec2(100, 100), Vec2(100, 100));
    inner.Object().AddComponent<engine::Canvas>();
    // Inner starts at (50, 50) on the outer canvas. The leaf is centred 10 px in and is 20 px
    // wide, so it begins at that same corner.
    RectTransform& leaf = MakeRect(inner.Object(), "Leaf", Vec2(10, 10), Vec2(20, 20));
    EXPECT_FALSE(inner.Object().GetComponent<engine::Canvas>()->IsRootCanvas());
    EXPECT_EQ(leaf.CanvasBounds().min, Vec2(50, 50));
    // Layout refers to the outermost canvas, although the leaf has a nearer one on its parent.
    EXPECT_EQ(leaf.Frame().canvas, &canvas);
}

}  // namespace
