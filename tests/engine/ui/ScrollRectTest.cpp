/*
 * Checks the link between a scroll view's normalised position and where its content sits, and how
 * dragging moves that content. Position 0 shows the content's left end and 1 its right end, and
 * the distance between them is the drawn content width minus the viewport width. The setters are
 * tested first, then swipes and held pointers sent through the input. A listener collects reported
 * changes so that they can be counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::ScrollRect;
using engine::Vec2;

// A 400 px viewport (x 440..840) over 1000 px of content anchored at its left edge.
class ScrollRectTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        engine::RectTransform& view = MakeRect(canvas.Object(), "Levels", Vec2(640, 360), Vec2(400, 200));
        // Gives the viewport a graphic for the pointer to hit, as the content has none.
        view.Object().AddComponent<engine::Image>();
        scroll = &view.Object().AddComponent<ScrollRect>();
        content = &view.Object().CreateChild("Content").AddComponent<engine::RectTransform>();
        content->anchorMin = Vec2(0.0f, 0.0f);
        // The anchors share x 0, so sizeDelta.x is the full width. In y they span the viewport, so
        // a delta of 0 gives its height of 200.
        content->anchorMax = Vec2(0.0f, 1.0f);
        content->pivot = Vec2(0.0f, 0.5f);
        content->sizeDelta = Vec2(1000.0f, 0.0f);
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    std::vector<float> changes;
};

TEST_F(ScrollRectTest, NormalisedPositionRoundTrip) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    // The travel is 1000 - 400 = 600 px, so 0.25 puts the content at -150. Each value differs from
    // the one before, starting from 0, which makes four reported changes.
    for (float n : {0.25f, 1.0f, 0.5f, 0.0f}) {
        scroll->SetHorizontalNormalizedPosition(n);
        EXPECT_NEAR(content->anchoredPosition.x, -600.0f * n, 1e-3f) << n;
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), n, 1e-5f) << n;
    }
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(ScrollRectTest, PositionsOutsideTheEndsAreClamped) {
    scroll->SetHorizontalNormalizedPosition(1.7f);
    EXPECT_NEAR(content->anchoredPosition.x, -600.0f, 1e-3f);
    scroll->SetHorizontalNormalizedPosition(-0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f);
}

TEST_F(ScrollRectTest, RoundTripHoldsForScaledContentWithAnOffsetPivot) {
    content->pivot = Vec2(0.5f, 0.5f);
    content->ObjectTransform().SetLocalScale(engine::Vec3(2.0f, 1.0f, 1.0f));  // 2000 px drawn
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
    const engine::Rect bounds = content->CanvasBounds();
    // Scaled content travels 2000 - 400 = 1600 px, half of which is 800. The drawn edge is checked
    // because anchoredPosition now refers to the middle of the content.
    EXPECT_NEAR(bounds.min.x, 440.0f - 800.0f, 1e-2f);
}

TEST_F(ScrollRectTest, NarrowContentDoesNotScroll) {
    content->sizeDelta.x = 300.0f;
    content->anchoredPosition.x = 50.0f;
    // The content is narrower than the 400 px viewport, so there is no travel. Setting a position
    // brings it back to the left edge from its 50 px offset.
    scroll->SetHorizontalNormalizedPosition(0.8f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    EXPECT_NEAR(content->CanvasBounds().min.x, 440.0f, 1e-3f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentAndStopsAtTheEnds) {
    Swipe(Vec2(700, 360), Vec2(600, 360));
    EXPECT_NEAR(content->anchoredPosition.x, -100.0f, 1e-3f);
    EXPECT_FALSE(scroll->Dragging());
    // Asks for 800 px when 500 are left, so the content stops at -600.
    Swipe(Vec2(800, 360), Vec2(0, 360), 8);  // past the right end
    EXPECT_NEAR(content->anchoredPosition.x, -600.0f, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 1.0f);
    Swipe(Vec2(500, 360), Vec2(1200, 360), 8);  // and back past the left end
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f);
}

TEST_F(ScrollRectTest, DraggingWhileHeldReportsDragging) {
    Rt().input.PointerDown(0, Vec2(700, 360));
    Frames(1);
    Rt().input.PointerMove(0, Vec2(650, 360));
    Frames(1);
    EXPECT_TRUE(scroll->Dragging());
    // Ends the hold without a release, and the drag state must be cleared all the same.
    Rt().input.PointerCancel(0);
    Frames(1);
    EXPECT_FALSE(scroll->Dragging());
}

}  // namespace
