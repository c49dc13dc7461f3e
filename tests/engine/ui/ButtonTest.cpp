/*
 * Drives a button with simulated touch and mouse input and checks when its onClick listeners run,
 * then checks the listener list on its own. The shared fixture puts one button on a canvas and
 * counts clicks, and the tests queue input through Rt().input and call Frames so that the UI
 * handles it before anything is checked. A parameterised suite repeats the same press on a button
 * locked in different ways. The UiEvent tests call Invoke directly and cover listeners that are
 * added or removed while an invoke is still running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::Vec2;

class ButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        // The button is centred on (640, 360) and 200 by 80 in size, so it covers x 540 to 740 and
        // y 320 to 400. The point (100, 100) used by the tests below is well outside it.
        button = &MakeButton(canvas->Object(), "Play", Vec2(640, 360), Vec2(200, 80), "Play");
        button->onClick.AddListener([this] { ++clicks; });
    }

    engine::Canvas* canvas = nullptr;
    Button* button = nullptr;
    // gtest builds a new fixture for each test, so the count starts at 0 every time.
    int clicks = 0;
};

TEST_F(ButtonTest, TapOnItClicksOnce) {
    Tap(Vec2(650, 370));  // on the label, which bubbles up to the button
    EXPECT_EQ(clicks, 1);
    Tap(Vec2(700, 340));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ReleasedElsewhereOrPressedElsewhereDoesNotClick) {
    Rt().input.PointerDown(0, Vec2(640, 360));
    Frames(1);
    Rt().input.PointerUp(0, Vec2(100, 100));
    Frames(1);
    EXPECT_EQ(clicks, 0);

    // The reverse case: the press misses, so a release over the button has no press of its own to
    // complete.
    Rt().input.PointerDown(0, Vec2(100, 100));
    Frames(1);
    Rt().input.PointerUp(0, Vec2(640, 360));
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, LeavingAndComingBackBeforeReleaseStillClicks) {
    Rt().input.PointerDown(0, Vec2(640, 360));
    Frames(1);
    Rt().input.PointerMove(0, Vec2(100, 100));
    Frames(1);
    // No move event brings the pointer back; the release position alone puts it over the button
    // again, and that is enough for the click.
    Rt().input.PointerUp(0, Vec2(645, 360));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedWhileHeldAndNotAfter) {
    EXPECT_FALSE(button->Pressed());
    Rt().input.PointerDown(0, Vec2(640, 360));
    Frames(1);
    EXPECT_TRUE(button->Pressed());
    // Pressed has to drop on release even when the pointer is no longer over the button.
    Rt().input.PointerUp(0, Vec2(100, 100));
    Frames(1);
    EXPECT_FALSE(button->Pressed());
}

TEST_F(ButtonTest, DownAndUpWithinOneFrameStillClicks) {
    // Both events are queued before a frame runs. Input that kept just the latest pointer state
    // would see no press at all and lose the click. Pointer 3 also shows that the id need not be
    // 0.
    Rt().input.PointerDown(3, Vec2(640, 360));
    Rt().input.PointerUp(3, Vec2(640, 360));
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, MouseClicksToo) {
    Rt().input.MouseButton(0, true, Vec2(640, 360));
    Frames(1);
    EXPECT_TRUE(button->Pressed());
    Rt().input.MouseButton(0, false, Vec2(640, 360));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // Pressed and released between two frames.
    Rt().input.MouseButton(0, true, Vec2(600, 350));
    Rt().input.MouseButton(0, false, Vec2(600, 350));
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

struct LockCase {
    std::string name;
    // Applied to the fixture's button before any input is sent.
    std::function<void(Button&)> lock;
};

class ButtonLockTest : public ButtonTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ButtonLockTest, LockedButtonNeitherClicksNorPresses) {
    GetParam().lock(*button);
    // Checked before any frame has run, so a lock must take effect at once and not at the next
    // update.
    EXPECT_FALSE(engine::UiSystem::EffectivelyInteractable(*button));
    Rt().input.PointerDown(0, Vec2(640, 360));
    Frames(1);
    EXPECT_FALSE(button->Pressed());
    Rt().input.PointerUp(0, Vec2(640, 360));
    Frames(1);
    // A click from script obeys the same lock as a pointer: it returns false and leaves onClick
    // uninvoked.
    EXPECT_FALSE(engine::UiSystem::Click(*button));
    EXPECT_EQ(clicks, 0);
}

// The last argument names each case after LockCase::name. gtest needs these names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLockTest,
    ::testing::Values(
        LockCase{"NotInteractable", [](Button& b) { b.interactable = false; }},
        LockCase{"Disabled", [](Button& b) { b.SetEnabled(false); }},
        LockCase{"InNonInteractableGroup",
                 [](Button& b) {
                     // The group sits two levels up, on the canvas.
                     b.ObjectTransform().Parent()->Object().AddComponent<engine::CanvasGroup>().interactable = false;
                 }},
        LockCase{"InactiveObject", [](Button& b) { b.Object().SetActive(false); }}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(ButtonTest, ScriptClickAndLabel) {
    EXPECT_EQ(button->Label(), "Play");
    EXPECT_EQ(ui->FindButtonByLabel("Play"), button);
    EXPECT_EQ(ui->FindButtonByLabel("Quit"), nullptr);
    EXPECT_TRUE(engine::UiSystem::Click(*button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, LabelSkipsHiddenTextChildren) {
    Button& b = MakeButton(canvas->Object(), "Shop", Vec2(100, 100), Vec2(100, 50));
    // The inactive text is created before the caption, so a search that simply took the first text
    // child would answer "New!".
    auto& hidden = b.Object().CreateChild("Badge").AddComponent<engine::Text>("New!");
    hidden.Object().SetActive(false);
    b.Object().CreateChild("Caption").AddComponent<engine::Text>("Shop");
    EXPECT_EQ(b.Label(), "Shop");
    b.Object().SetActive(false);  // a hidden button still knows its label
    EXPECT_EQ(b.Label(), "Shop");
}

TEST_F(ButtonTest, DraggingAScrollViewUnderTheButtonCancelsTheClick) {
    engine::RectTransform& view = MakeRect(canvas->Object(), "View", Vec2(640, 150), Vec2(400, 100));
    view.Object().AddComponent<engine::Image>();
    auto& scroll = view.Object().AddComponent<engine::ScrollRect>();
    engine::RectTransform& content = MakeRect(view.Object(), "Content", Vec2(500, 50), Vec2(1000, 100));
    scroll.content = &content;
    Button& item = MakeButton(content.Object(), "Item", Vec2(100, 50), Vec2(100, 80));
    int itemClicks = 0;
    item.onClick.AddListener([&] { ++itemClicks; });

    // The content starts flush with the view's left edge at 640 - 200 = 440, which puts the item's
    // centre at 440 + 100 = 540, right where the swipe begins. The swipe goes 60 to the left, so
    // the content's x must fall below its initial 500.
    Swipe(Vec2(540, 150), Vec2(480, 150));
    EXPECT_EQ(itemClicks, 0);
    EXPECT_FALSE(item.Pressed());
    EXPECT_LT(content.anchoredPosition.x, 500.0f);

    // A small wobble under the drag threshold is still a click.
    const Vec2 itemCenter = (item.Object().GetComponent<engine::RectTransform>()->CanvasCorners()[0] +
                             item.Object().GetComponent<engine::RectTransform>()->CanvasCorners()[2]) * 0.5f;
    // The centre was measured after the first swipe because the item moved with the content;
    // pressing at the old (540, 150) could miss it.
    Swipe(itemCenter, itemCenter + Vec2(5.0f, 0.0f), 2);
    EXPECT_EQ(itemClicks, 1);
}

class UiEventTest : public ::testing::Test {};

TEST_F(UiEventTest, ListenersStayUntilRemoved) {
    engine::UiEvent<> event;
    int a = 0;
    int b = 0;
    const auto idA = event.AddListener([&] { ++a; });
    event.AddListener([&] { ++b; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(a, 2);
    EXPECT_TRUE(event.RemoveListener(idA));
    // An id is good for one removal; a second attempt reports false and changes nothing.
    EXPECT_FALSE(event.RemoveListener(idA));
    event.Invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(b, 3);
}

TEST_F(UiEventTest, ListenerRemovingItselfOrOthersMidInvoke) {
    engine::UiEvent<int> event;
    std::vector<std::string> calls;
    // Both ids are declared ahead of the listeners because the first listener captures them by
    // reference, and later is assigned only after that listener has been added.
    engine::UiEvent<int>::ListenerId self = 0;
    engine::UiEvent<int>::ListenerId later = 0;
    // The capture lives in the callable being removed; it must stay valid until the call returns.
    const std::string tag = "self";
    self = event.AddListener([&, tag](int) {
        event.RemoveListener(self);
        // This listener is still waiting for its turn in the running invoke. Removing it must
        // cancel that turn, so "later" never appears in calls.
        event.RemoveListener(later);
        calls.push_back(tag);
    });
    event.AddListener([&](int v) { calls.push_back("keeps " + std::to_string(v)); });
    later = event.AddListener([&](int) { calls.push_back("later"); });
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "keeps 1", "keeps 2"}));
}

TEST_F(UiEventTest, ListenerAddedMidInvokeRunsFromTheNextInvoke) {
    engine::UiEvent<> event;
    int added = 0;
    bool once = false;
    event.AddListener([&] {
        // The flag limits this to one addition. Without it the second invoke would add another
        // listener.
        if (!once) event.AddListener([&] { ++added; });
        once = true;
    });
    event.Invoke();
    EXPECT_EQ(added, 0);
    event.Invoke();
    EXPECT_EQ(added, 1);
}

TEST_F(ButtonTest, ListenerDestroyingItsButtonMidClick) {
    int after = 0;
    // Listeners run in the order they were added: the fixture's counter first, then this one,
    // which destroys the button and with it the onClick being invoked. The button pointer dangles
    // afterwards, so the test looks the object up by name instead.
    button->onClick.AddListener([this] { engine::SceneObject::DestroyImmediate(button->Object()); });
    button->onClick.AddListener([&] { ++after; });
    Tap(Vec2(640, 360));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 0);  // it went away with its button
    EXPECT_EQ(Rt().Find("Play"), nullptr);
}

}  // namespace
