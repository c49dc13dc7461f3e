/*
 * Checks how a canvas is scaled to the window and how points are converted between window pixels
 * and the canvas's reference pixels. The parameterised tests run the same checks for several
 * window shapes, first on a bare CanvasScaler and then on a real canvas, where drawing positions
 * and hit tests must agree. The remaining tests cover the choice of axis, an empty or unset
 * window, and render modes set by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;

// The expected scale is the geometric mean of the width and height ratios to 1280x720. For
// 1024x768 these are 0.8 and 1.0667, whose product has the square root 0.92376. The canvas size is
// the window divided by that scale: 1024 / 0.92376 = 1108.51.
struct WindowCase {
    std::string name;
    Vec2 window;
    float scale;      // window pixels per reference pixel
    Vec2 canvasSize;  // reference pixels
};

class CanvasWindowTest : public uitest::UiFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CanvasWindowTest, ScaleAndCanvasSize) {
    const WindowCase& c = GetParam();
    engine::CanvasScaler scaler;
    EXPECT_NEAR(scaler.ScaleFactor(c.window), c.scale, 1e-4f);
    const Vec2 size = scaler.CanvasSize(c.window);
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f);
}

TEST_P(CanvasWindowTest, WindowCornersMapToCanvasCornersAndBack) {
    const WindowCase& c = GetParam();
    engine::CanvasScaler scaler;
    // Window y runs down from the top while canvas y runs up from the bottom, so window (0, 0)
    // maps to the full canvas height.
    const Vec2 topLeft = scaler.WindowToReference(Vec2(0.0f), c.window);
    const Vec2 bottomRight = scaler.WindowToReference(c.window, c.window);
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, c.canvasSize.y, 0.05f);
    EXPECT_NEAR(bottomRight.x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(bottomRight.y, 0.0f, 1e-3f);
    // An off-centre pixel, so that swapped axes or a flip made in one direction only would show in
    // the round trip.
    const Vec2 pixel(c.window.x * 0.3f, c.window.y * 0.8f);
    const Vec2 back = scaler.ReferenceToWindow(scaler.WindowToReference(pixel, c.window), c.window);
    EXPECT_NEAR(back.x, pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, pixel.y, 1e-3f);
}

// What is drawn at a window pixel is what the pointer hits there, for corner- and centre-anchored buttons.
TEST_P(CanvasWindowTest, HitTestAgreesWithDrawingInWindowPixels) {
    const WindowCase& c = GetParam();
    engine::Canvas& canvas = MakeCanvas();
    // Set after the canvas exists, so the layout below must follow the new size and not the
    // reference resolution.
    ui->SetWindowSize(c.window);

    auto& corner = canvas.Object().CreateChild("Corner").AddComponent<engine::RectTransform>();
    // Anchored to the canvas's top-right corner, so its position depends on the canvas size and
    // shifts with the window's shape.
    corner.Place(Vec2(1.0f), Vec2(100.0f, 60.0f));
    corner.Object().AddComponent<engine::Image>();
    auto& middle = canvas.Object().CreateChild("Middle").AddComponent<engine::RectTransform>();
    middle.Place(Vec2(0.5f), Vec2(100.0f, 100.0f));
    middle.Object().AddComponent<engine::Image>();

    const engine::CanvasScaler& scaler = canvas.scaler;
    // The corner button's top-right corner is drawn at the window's top-right pixel.
    const Vec2 drawnCorner = scaler.ReferenceToWindow(corner.CanvasCorners()[2], c.window);
    EXPECT_NEAR(drawnCorner.x, c.window.x, 0.01f);
    EXPECT_NEAR(drawnCorner.y, 0.0f, 0.01f);

    // HitTest takes reference pixels, so a window pixel has to be converted first, as a real
    // pointer position would be.
    const auto hitAt = [&](Vec2 windowPixel) { return ui->HitTest(scaler.WindowToReference(windowPixel, c.window)); };
    const float buttonWidthPixels = 100.0f * c.scale;
    EXPECT_EQ(hitAt(Vec2(c.window.x - 5.0f, 5.0f)), corner.Object().GetComponent<engine::Image>());
    // Five pixels beyond the button's left edge. In the 1920 wide window the button is 150 pixels
    // wide, so this probes x = 1765.
    EXPECT_EQ(hitAt(Vec2(c.window.x - buttonWidthPixels - 5.0f, 5.0f)), nullptr);

    // The middle square stays in the middle of the window and square in window pixels.
    EXPECT_EQ(hitAt(c.window * 0.5f), middle.Object().GetComponent<engine::Image>());
    const Vec2 lowLeft = scaler.ReferenceToWindow(middle.CanvasCorners()[0], c.window);
    const Vec2 highRight = scaler.ReferenceToWindow(middle.CanvasCorners()[2], c.window);
    EXPECT_NEAR(highRight.x - lowLeft.x, buttonWidthPixels, 0.01f);
    // The operands are the other way round from the line above because window y grows downwards.
    EXPECT_NEAR(lowLeft.y - highRight.y, buttonWidthPixels, 0.01f);
    EXPECT_NEAR((lowLeft.x + highRight.x) * 0.5f, c.window.x * 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasWindowTest,
    ::testing::Values(WindowCase{"Reference1280x720", Vec2(1280, 720), 1.0f, Vec2(1280, 720)},
                      WindowCase{"FullHd1920x1080", Vec2(1920, 1080), 1.5f, Vec2(1280, 720)},
                      WindowCase{"FourByThree1024x768", Vec2(1024, 768), 0.923760f, Vec2(1108.51f, 831.38f)},
                      WindowCase{"WidePhone2400x1080", Vec2(2400, 1080), 1.677051f, Vec2(1431.08f, 643.98f)}),
    [](const auto& testInfo) { return testInfo.param.name; });

class CanvasTest : public uitest::UiFixture {};

TEST_F(CanvasTest, MatchWidthOrHeightPicksTheAxis) {
    engine::CanvasScaler scaler;
    // At 0 only the width ratio counts, so the canvas keeps its width of 1280; at 1 only the
    // height ratio counts and the height stays 720.
    scaler.matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(scaler.CanvasSize(Vec2(1024, 768)).x, 1280.0f, 1e-3f);
    scaler.matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(scaler.CanvasSize(Vec2(1024, 768)).y, 720.0f, 1e-3f);
}

TEST_F(CanvasTest, EmptyWindowKeepsTheReferenceResolution) {
    engine::CanvasScaler scaler;
    EXPECT_EQ(scaler.CanvasSize(Vec2(0.0f)), Vec2(1280, 720));
    // A zero-sized window must not lead to a division by zero, so the converted point only has to
    // be finite.
    const Vec2 p = scaler.WindowToReference(Vec2(10, 10), Vec2(0.0f));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CanvasTest, WithoutAWindowTheCanvasIsTheReferenceResolution) {
    engine::Canvas& canvas = MakeCanvas();
    EXPECT_EQ(canvas.Size(), Vec2(1280, 720));
    ui->SetWindowSize(Vec2(1024, 768));
    EXPECT_NEAR(canvas.Size().x, 1108.51f, 0.05f);
    // Clearing the window size must undo the scaling, not keep the last size that was set.
    ui->SetWindowSize(std::nullopt);
    EXPECT_EQ(canvas.Size(), Vec2(1280, 720));
}

TEST_F(CanvasTest, RenderModeByNumber) {
    engine::Canvas& canvas = MakeCanvas();
    EXPECT_TRUE(canvas.SetRenderMode(1));
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(canvas.IsScreenSpace());
    // An unknown number is refused: the call returns false, logs the number and leaves the earlier
    // mode in place.
    EXPECT_FALSE(canvas.SetRenderMode(7));
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(engine::Log::Contains("unknown canvas render mode 7"));
}

}  // namespace
