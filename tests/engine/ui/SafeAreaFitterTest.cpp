/*
 * Checks that a panel with the fitter shrinks to the part of the screen left free by notches and
 * follows later changes. Safe areas are given in window pixels and compared in canvas units, so
 * the tests cover the scaling and the flipped y axis as well. Window size and safe area are set on
 * the UI, and a DrawList call then brings the layout up to date before bounds are read. The last
 * two tests cover a fitter created late and a world-space canvas.
 */
#include "engine/ui/SafeAreaFitter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Rect;
using engine::Vec2;

// For Phone2400x1080WithNotch the left edge is 120 / 1.677051 = 71.55 and the right 2340 /
// 1.677051 = 1395.31. The 1080 - 1040 = 40 px lost at the bottom of the window become min.y =
// 23.85, while the untouched top stays at the full height. The factor equals the square root of
// 1.875 * 1.5, the window's ratios to 1280 x 720.
struct NotchCase {
    std::string name;
    Vec2 window;          // pixels
    Rect safeWindow;      // window pixels, y down from the top
    Rect expectedCanvas;  // reference pixels, y up from the bottom
};

class SafeAreaFitterTest : public uitest::UiFixture, public ::testing::WithParamInterface<NotchCase> {
protected:
    // A full-screen panel with the fitter, and a button pinned to the panel's top-right corner.
    void Build() {
        canvas = &MakeCanvas();
        auto& panel = canvas->Object().CreateChild("Panel").AddComponent<engine::RectTransform>();
        panel.StretchToParent();
        fitter = &panel.Object().AddComponent<engine::SafeAreaFitter>();
        corner = &panel.Object().CreateChild("Corner").AddComponent<engine::RectTransform>();
        // Anchor and pivot are both the top-right corner and there is no offset, so this
        // rectangle's max corner coincides with the panel's.
        corner->Place(Vec2(1.0f), Vec2(80.0f, 64.0f));
        corner->Object().AddComponent<engine::Image>();
    }
    // The tolerance covers expected values that are rounded to two decimals.
    void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
        EXPECT_NEAR(actual.min.x, expected.min.x, 0.05f) << what;
        EXPECT_NEAR(actual.min.y, expected.min.y, 0.05f) << what;
        EXPECT_NEAR(actual.max.x, expected.max.x, 0.05f) << what;
        EXPECT_NEAR(actual.max.y, expected.max.y, 0.05f) << what;
    }
    engine::Canvas* canvas = nullptr;
    engine::SafeAreaFitter* fitter = nullptr;
    engine::RectTransform* corner = nullptr;
};

// 2400 x 1080 draws 1.677051 window pixels per reference pixel on a canvas of 1431.09 x 643.99.
INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaFitterTest,
    ::testing::Values(
        NotchCase{"Desktop1280x720", {1280, 720}, {{0, 0}, {1280, 720}}, {{0, 0}, {1280, 720}}},
        NotchCase{"Desktop1280x720WithNotch", {1280, 720}, {{64, 0}, {1280, 700}}, {{64, 20}, {1280, 720}}},
        NotchCase{"Phone2400x1080", {2400, 1080}, {{0, 0}, {2400, 1080}}, {{0, 0}, {1431.09f, 643.99f}}},
        NotchCase{"Phone2400x1080WithNotch", {2400, 1080}, {{120, 0}, {2340, 1040}},
                  {{71.55f, 23.85f}, {1395.31f, 643.99f}}}),
    [](const ::testing::TestParamInfo<NotchCase>& param) { return param.param.name; });

TEST_P(SafeAreaFitterTest, ThePanelAndWhatIsPinnedToItStayInsideTheSafeArea) {
    const NotchCase& c = GetParam();
    Build();
    ui->SetWindowSize(c.window);
    ui->SetSafeArea(c.safeWindow);
    // Called for its effect on the layout, and the result is dropped. The scene was built before
    // the sizes were set, so the fitter has to catch up first.
    ui->DrawList();
    ExpectRect(canvas->SafeArea(), c.expectedCanvas, "canvas");
    ExpectRect(fitter->Object().GetComponent<engine::RectTransform>()->CanvasBounds(), c.expectedCanvas, "panel");
    const Rect cornerBounds = corner->CanvasBounds();
    EXPECT_NEAR(cornerBounds.max.x, c.expectedCanvas.max.x, 0.05f);
    EXPECT_NEAR(cornerBounds.max.y, c.expectedCanvas.max.y, 0.05f);
    // What the pointer hits at the corner button's centre is the button, where it is drawn.
    EXPECT_EQ(ui->HitTest(cornerBounds.Center()), corner->Object().GetComponent<engine::Graphic>());
}

TEST_P(SafeAreaFitterTest, FollowsTheSafeAreaAndTheWindowWhenEitherChanges) {
    const NotchCase& c = GetParam();
    Build();
    ui->SetWindowSize(c.window);
    ui->DrawList();
    // Read after the window size is set, since that size changes the canvas rectangle. It is the
    // expected panel both before the notch and after it is gone.
    const Rect whole = canvas->CanvasRect();
    // The corner's parent is the panel that carries the fitter, reached here by another route.
    ExpectRect(corner->Object().transform.Parent()->Object().GetComponent<engine::RectTransform>()->CanvasBounds(),
               whole, "before the notch");
    ui->SetSafeArea(c.safeWindow);
    ui->DrawList();
    ExpectRect(fitter->Object().GetComponent<engine::RectTransform>()->CanvasBounds(), c.expectedCanvas,
               "with the notch");
    // An empty value withdraws the safe area, and the panel must grow back to the whole canvas.
    ui->SetSafeArea(std::nullopt);
    ui->DrawList();
    ExpectRect(fitter->Object().GetComponent<engine::RectTransform>()->CanvasBounds(), whole, "notch gone");
}

using SafeAreaCanvasTest = uitest::UiFixture;

TEST_F(SafeAreaCanvasTest, ASafeAreaFitterMadeAfterTheSizeWasSetFitsBeforeItsFirstDraw) {
    ui->SetWindowSize(Vec2(2400, 1080));
    ui->SetSafeArea(Rect{{120, 0}, {2400, 1080}});
    engine::Canvas& canvas = MakeCanvas();
    // No RectTransform is added by hand, yet the test reads one from this object below, so adding
    // the fitter has to supply it.
    auto& panel = canvas.Object().CreateChild("Panel").AddComponent<engine::SafeAreaFitter>();
    const std::vector<engine::CanvasDrawList> lists = ui->DrawList();
    ASSERT_EQ(lists.size(), 1u);
    // The x inset is the left margin in canvas units, 120 / 1.677051 = 71.55, which is also where
    // the panel must start.
    EXPECT_NEAR(panel.Insets().x, 120.0f / 1.677051f, 0.05f);
    EXPECT_NEAR(panel.Object().GetComponent<engine::RectTransform>()->CanvasBounds().min.x, 71.55f, 0.05f);
}

TEST_F(SafeAreaCanvasTest, AWorldSpaceCanvasHasNoSafeAreaOfItsOwn) {
    ui->SetWindowSize(Vec2(2400, 1080));
    ui->SetSafeArea(Rect{{120, 0}, {2400, 1080}});
    engine::Canvas& canvas = MakeCanvas();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    auto& panel = canvas.Object().CreateChild("Panel").AddComponent<engine::SafeAreaFitter>();
    ui->DrawList();
    // The window's 120 px cut-out must not leak into a canvas that isn't laid out on the screen.
    EXPECT_EQ(panel.Insets(), engine::Vec4(0.0f));
    const Rect safe = canvas.SafeArea();
    EXPECT_EQ(safe.min, Vec2(0.0f));
    // The whole reference rectangle counts as safe here, whatever the window size.
    EXPECT_EQ(safe.max, canvas.scaler.referenceResolution);
}

}  // namespace
