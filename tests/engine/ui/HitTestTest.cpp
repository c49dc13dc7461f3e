/*
 * Checks which graphic a pointer position hits when several overlap. The first fixture stacks
 * three images over one point, and its parameterised variant changes one thing on that stack and
 * names the object that must then be found. The canvas tests put same-sized images on separate
 * canvases, so that canvas state and order decide the result, and the last test adds clipping by a
 * scroll view. HitTest is called straight after the scene is changed, with no frame run in
 * between, so it has to work from the current state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Image;
using engine::Vec2;

// A full-screen background, a panel on it and a badge on the panel, all overlapping at (640, 360).
class HitTestTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        background = &MakeImage(canvas->Object(), "Background", Vec2(640, 360), Vec2(1280, 720));
        panel = &MakeImage(canvas->Object(), "Panel", Vec2(640, 360), Vec2(400, 300));
        // Positions count from the parent's bottom-left corner. The panel starts at (640 - 200,
        // 360 - 150) = (440, 210), so (200, 150) inside it is (640, 360) on the canvas.
        badge = &MakeImage(panel->Object(), "Badge", Vec2(200, 150), Vec2(50, 50));  // the panel's centre
    }

    engine::Canvas* canvas = nullptr;
    Image* background = nullptr;
    Image* panel = nullptr;
    Image* badge = nullptr;
};

TEST_F(HitTestTest, PicksTheTopmostUnderThePoint) {
    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), badge);
    // Inside the panel (x 440..840, y 210..510) but outside the badge (x 615..665, y 335..385).
    EXPECT_EQ(ui->HitTest(Vec2(500, 300)), panel);
    EXPECT_EQ(ui->HitTest(Vec2(50, 50)), background);
    // The background ends at x 1280, so nothing lies under this point.
    EXPECT_EQ(ui->HitTest(Vec2(1300, 50)), nullptr);
}

TEST_F(HitTestTest, LaterSiblingIsAboveAnEarlierSiblingsChildren) {
    Image& cover = MakeImage(canvas->Object(), "Cover", Vec2(640, 360), Vec2(60, 60));
    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), &cover);
    // Moving the panel last lifts its whole subtree, so the badge inside it now beats Cover too.
    panel->ObjectTransform().SetAsLastSibling();
    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), badge);
}

struct SkipCase {
    std::string name;
    // The badge comes first and the panel second; a case leaves the one it doesn't touch unnamed.
    std::function<void(Image& badge, Image& panel)> change;
    std::string expected;  // name of the object hit at the centre afterwards
};

class HitTestSkipTest : public HitTestTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(HitTestSkipTest, FallsThroughToWhatIsBelow) {
    GetParam().change(*badge, *panel);
    engine::Graphic* hit = ui->HitTest(Vec2(640, 360));
    // Must stop the test on a miss, because the next line dereferences the hit.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Object().Name(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestSkipTest,
    ::testing::Values(
        SkipCase{"InactiveObject", [](Image& b, Image&) { b.Object().SetActive(false); }, "Panel"},
        SkipCase{"InactiveParent", [](Image&, Image& p) { p.Object().SetActive(false); }, "Background"},
        SkipCase{"DisabledGraphic", [](Image& b, Image&) { b.SetEnabled(false); }, "Panel"},
        SkipCase{"NotARaycastTarget", [](Image& b, Image&) { b.raycastTarget = false; }, "Panel"},
        SkipCase{"GroupAboveLetsRaycastsThrough",
                 [](Image&, Image& p) { p.Object().AddComponent<engine::CanvasGroup>().blocksRaycasts = false; },
                 "Background"},
        SkipCase{"DisabledGroupHasNoEffect",
                 [](Image&, Image& p) {
                     // Same setting as the previous case, but on a disabled component, so the
                     // enabled flag alone makes the badge hittable again.
                     auto& g = p.Object().AddComponent<engine::CanvasGroup>();
                     g.blocksRaycasts = false;
                     g.SetEnabled(false);
                 },
                 "Badge"},
        SkipCase{"TransparentGroupStillBlocks",
                 [](Image&, Image& p) { p.Object().AddComponent<engine::CanvasGroup>().alpha = 0.0f; }, "Badge"},
        SkipCase{"MovedAwayByRotation",
                 [](Image& b, Image&) {
                     // Turned about the panel's centre the badge's offset pivot swings it off the point.
                     b.Object().GetComponent<engine::RectTransform>()->pivot = Vec2(-1.0f, 0.5f);
                     // With pivot x at -1 the 50 px badge lies 50 to 100 px from its pivot. A
                     // quarter turn puts it at x 615..665, y 410..460, above the tested point.
                     b.ObjectTransform().SetLocalEulerAngles(engine::Vec3(0, 0, 90));
                 },
                 "Panel"}),
    [](const auto& testInfo) { return testInfo.param.name; });

class CanvasOrderTest : public uitest::UiFixture {
protected:
    // Same place and size on whichever canvas is given, so geometry can't decide between two
    // spots.
    Image& Spot(engine::Canvas& c, const std::string& name) { return MakeImage(c.Object(), name, Vec2(640, 360), Vec2(20, 20)); }
};

TEST_F(CanvasOrderTest, HigherSortingOrderIsHitFirstWhateverTheCreationOrder) {
    engine::Canvas& high = MakeCanvas("High", 5);
    Image& onHigh = Spot(high, "OnHigh");
    engine::Canvas& low = MakeCanvas("Low", 0);
    Spot(low, "OnLow");
    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), &onHigh);
    // Changed after a first hit test, so an order remembered from that call would give the wrong
    // answer here.
    high.sortingOrder = -1;
    EXPECT_EQ(ui->HitTest(Vec2(640, 360))->Object().Name(), "OnLow");
}

TEST_F(CanvasOrderTest, EqualOrdersPutTheLaterCanvasOnTop) {
    engine::Canvas& first = MakeCanvas("First", 2);
    Spot(first, "OnFirst");
    engine::Canvas& second = MakeCanvas("Second", 2);
    Image& onSecond = Spot(second, "OnSecond");
    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), &onSecond);
}

TEST_F(CanvasOrderTest, OnlyLiveScreenSpaceCanvasesTakeThePointer) {
    engine::Canvas& screen = MakeCanvas("Screen", 0);
    Image& onScreen = Spot(screen, "OnScreen");
    // This canvas and the two after it sort above Screen (10, 11 and 12 against 0). If one of them
    // were wrongly accepted, its image would win at the centre.
    engine::Canvas& world = MakeCanvas("World", 10);
    world.renderMode = engine::CanvasRenderMode::WorldSpace;
    Spot(world, "OnWorld");
    engine::Canvas& disabled = MakeCanvas("Disabled", 11);
    disabled.SetEnabled(false);
    Spot(disabled, "OnDisabled");
    engine::Canvas& hidden = MakeCanvas("Hidden", 12);
    hidden.Object().SetActive(false);
    Spot(hidden, "OnHidden");
    // Sorts lowest and has its image away from the centre, so it is checked at a point of its own.
    engine::Canvas& camera = MakeCanvas("Camera", -1);
    camera.renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    Image& onCamera = MakeImage(camera.Object(), "OnCamera", Vec2(100, 100), Vec2(20, 20));

    EXPECT_EQ(ui->HitTest(Vec2(640, 360)), &onScreen);
    EXPECT_EQ(ui->HitTest(Vec2(100, 100)), &onCamera);
}

TEST_F(CanvasOrderTest, ClippingScrollViewHidesContentOutsideItsViewport) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& view = MakeRect(canvas.Object(), "View", Vec2(640, 360), Vec2(200, 100));
    auto& scroll = view.Object().AddComponent<engine::ScrollRect>();
    // The view's left edge is 640 - 100 = 540. The content is centred 300 px further right and is
    // 600 px wide, so it covers x 540..1140.
    engine::RectTransform& content = MakeRect(view.Object(), "Content", Vec2(300, 50), Vec2(600, 100));
    scroll.content = &content;
    // The viewport spans x 540..740; the content starts at its left edge.
    Image& farItem = MakeImage(content.Object(), "Far", Vec2(500, 50), Vec2(80, 80));   // x 1000..1080
    Image& nearItem = MakeImage(content.Object(), "Near", Vec2(150, 50), Vec2(80, 80)); // x 650..730

    EXPECT_EQ(ui->HitTest(Vec2(690, 360)), &nearItem);
    EXPECT_EQ(ui->HitTest(Vec2(1040, 360)), nullptr);
    // Nothing moves between the two checks at x 1040, which shows that clipping caused the miss
    // and not the item's position.
    scroll.clip = false;
    EXPECT_EQ(ui->HitTest(Vec2(1040, 360)), &farItem);
}

}  // namespace
