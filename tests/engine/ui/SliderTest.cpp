/*
 * Checks how a slider turns pointer positions and direct calls into a value, and when it reports a
 * change. The pointer's x along the track gives a fraction, which is mapped onto the range,
 * rounded if whole numbers are set, and clamped. A listener stores reported values, so the tests
 * can count them as well as compare them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Slider;
using engine::Vec2;

// A 200 px wide slider from x 540 to 740 at y 360.
class SliderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        engine::Image& track = MakeImage(canvas.Object(), "Volume", Vec2(640, 360), Vec2(200, 30));
        slider = &track.Object().AddComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }

    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragFollowThePointerLeftToRight) {
    Rt().input.PointerDown(0, Vec2(590, 360));
    Frames(1);
    // The track starts at 540 and is 200 px wide: (590 - 540) / 200 = 0.25. The next position
    // gives 53 / 200 = 0.265.
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5f);
    Rt().input.PointerMove(0, Vec2(593, 360));  // under the drag threshold: a slider follows at once
    Frames(1);
    EXPECT_NEAR(slider->Value(), 0.265f, 1e-5f);
    Rt().input.PointerMove(0, Vec2(690, 400));  // off the track vertically still counts
    Frames(1);
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-5f);
    Rt().input.PointerMove(0, Vec2(900, 360));
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    Rt().input.PointerMove(0, Vec2(100, 360));
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    Rt().input.PointerUp(0, Vec2(100, 360));
    Frames(1);
    // The press and four moves each changed the value. The release at x 100 leaves it at 0 and
    // adds no report.
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(SliderTest, RangeAndWholeNumbersShapeThePointerValue) {
    slider->SetRange(0.0f, 10.0f);
    slider->SetWholeNumbers(true);
    // A third of the way along 0..10 is 3.3, which rounds to 3.
    Rt().input.PointerDown(0, Vec2(540 + 200 * 0.33f, 360));
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
}

TEST_F(SliderTest, ValueIsClampedAndChangesAreReportedOnce) {
    slider->SetRange(-5.0f, 5.0f);
    slider->SetValue(12.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f);
    slider->SetValue(40.0f);  // still 5: no change to report
    slider->SetValue(-9.0f);
    EXPECT_FLOAT_EQ(slider->Value(), -5.0f);
    // The list starts with 5, so setting the range, which already contained the value 0, reported
    // nothing.
    EXPECT_EQ(changes, (std::vector<float>{5.0f, -5.0f}));
    slider->SetValueWithoutNotify(1.0f);
    EXPECT_EQ(changes.size(), 2u);
    // (1 - -5) / (5 - -5) = 0.6.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.6f);
}

TEST_F(SliderTest, NarrowingTheRangeClampsTheValue) {
    slider->SetValue(0.9f);
    slider->SetRange(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    slider->SetRange(1.0f, 0.0f);  // reversed ends are allowed; the value stays within them
    slider->SetValue(-1.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    // The fraction runs from the first end to the second: (0 - 1) / (0 - 1) = 1, even though 0 is
    // the smaller number.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.0f);
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->interactable = false;
    // Crosses most of the track, so an interactable slider would have changed its value.
    Swipe(Vec2(560, 360), Vec2(720, 360));
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, FillRectFollowsTheValue) {
    auto& fill = slider->Object().CreateChild("Fill").AddComponent<engine::RectTransform>();
    slider->fillRect = &fill;
    slider->SetValue(0.4f);
    const engine::Rect bounds = fill.CanvasBounds();
    EXPECT_NEAR(bounds.min.x, 540.0f, 1e-3f);
    // The fill covers 0.4 of the 200 px track, 540 + 80 = 620, and takes the track's full height
    // of 30.
    EXPECT_NEAR(bounds.max.x, 620.0f, 1e-3f);
    EXPECT_NEAR(bounds.Height(), 30.0f, 1e-3f);
}

}  // namespace
