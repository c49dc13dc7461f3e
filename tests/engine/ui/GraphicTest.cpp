/*
 * Checks what graphics show and in which order they are drawn: clamped fill amounts, colours faded
 * by the canvas groups above them, and the draw list built across canvases. The last test joins
 * input to graphics, with taps flipping a toggle that switches its checkmark image on and off and
 * reports each change to a listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;

class GraphicTest : public uitest::UiFixture {};

TEST_F(GraphicTest, FillAmountIsClamped) {
    struct Case {
        float in;
        float out;
    };
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& bar = MakeImage(canvas.Object(), "Fuel", Vec2(100, 100), Vec2(200, 20));
    // NaN needs its own case because every comparison with it is false, so a clamp built on
    // comparisons can let it through. It must come out as 0.
    for (const Case& c : {Case{0.3f, 0.3f}, Case{-0.5f, 0.0f}, Case{2.0f, 1.0f}, Case{1.0f, 1.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        bar.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(bar.FillAmount(), c.out) << c.in;
    }
}

TEST_F(GraphicTest, GroupAlphaMultipliesDownTheTree) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& panel = MakeImage(canvas.Object(), "Panel", Vec2(640, 360), Vec2(400, 300));
    engine::Image& icon = MakeImage(panel.Object(), "Icon", Vec2(50, 50), Vec2(20, 20));
    icon.color = engine::Vec4(1.0f, 0.0f, 0.0f, 0.8f);
    canvas.Object().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& inner = panel.Object().AddComponent<engine::CanvasGroup>();
    inner.alpha = 0.5f;
    // The icon's own alpha is multiplied by both groups above it: 0.8 * 0.5 * 0.5 = 0.2. The
    // colour channels are left alone.
    EXPECT_FLOAT_EQ(icon.EffectiveColor().a, 0.2f);
    EXPECT_FLOAT_EQ(icon.EffectiveColor().r, 1.0f);
    // A disabled group no longer counts, which leaves 0.8 * 0.5 = 0.4 from the canvas's group.
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(icon.EffectiveColor().a, 0.4f);
}

TEST_F(GraphicTest, DrawListFollowsSortingAndHierarchyOrder) {
    // Created first but given the higher sorting order, so it must come after the menu in the draw
    // list.
    engine::Canvas& top = MakeCanvas("Hud", 3);
    MakeImage(top.Object(), "HudBack", Vec2(100, 100), Vec2(10, 10));
    engine::Canvas& menu = MakeCanvas("Menu", 1);
    engine::Image& panel = MakeImage(menu.Object(), "Panel", Vec2(640, 360), Vec2(400, 300));
    MakeImage(panel.Object(), "PanelIcon", Vec2(10, 10), Vec2(10, 10));
    panel.Object().CreateChild("Title").AddComponent<engine::Text>("Garage");
    MakeImage(menu.Object(), "Hidden", Vec2(10, 10), Vec2(10, 10)).Object().SetActive(false);
    MakeImage(menu.Object(), "Footer", Vec2(10, 10), Vec2(10, 10));
    auto& group = menu.Object().AddComponent<engine::CanvasGroup>();
    group.alpha = 0.5f;

    const std::vector<engine::CanvasDrawList> lists = ui->DrawList();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].canvas, &menu);
    EXPECT_EQ(lists[1].canvas, &top);
    std::vector<std::string> names;
    for (const engine::UiDrawItem& item : lists[0].items) names.push_back(item.graphic->Object().Name());
    // A parent is drawn before its children, and a whole subtree before the next sibling. The
    // inactive image is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "PanelIcon", "Title", "Footer"}));
    EXPECT_FLOAT_EQ(lists[0].items[0].color.a, 0.5f);
    // The panel's lower-left corner is at (640 - 200, 360 - 150) = (440, 210). The icon's centre
    // lies 10 in from there and its half size is 5, hence the + 5.
    EXPECT_EQ(engine::RectTransform::Bounds(lists[0].items[1].frame).min, Vec2(440 + 5, 210 + 5));
}

TEST_F(GraphicTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& box = MakeImage(canvas.Object(), "Sound", Vec2(640, 360), Vec2(60, 60));
    auto& toggle = box.Object().AddComponent<engine::Toggle>();
    engine::Image& check = MakeImage(box.Object(), "Check", Vec2(30, 30), Vec2(40, 40));
    toggle.checkmark = &check;
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // Updates the checkmark but does not call the listener, so changes holds just the two taps at
    // the end.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.Enabled());

    Tap(Vec2(640, 360));  // on the checkmark, which bubbles up to the toggle
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    Tap(Vec2(620, 340));
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // A locked toggle ignores the tap and keeps its value.
    toggle.interactable = false;
    Tap(Vec2(640, 360));
    EXPECT_TRUE(toggle.IsOn());
}

}  // namespace
