/*
 * Drives button selection with key presses and checks which object is highlighted and which button
 * was clicked. A key pressed with nothing highlighted just picks a starting button; later keys
 * move from it or press it. The listeners write a number per button into one shared field, so a
 * test can tell a click from a mere highlight. Several tests then cover, disable or tap to see
 * when the highlight goes away.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::Vec2;

// A row of three buttons, a big one below them and a dialog that can cover them all.
class KeyboardNavigationTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        canvas->keyboardNavigation = true;
        for (int i = 0; i < 3; ++i) {
            // Centres are x 340, 640 and 940, so the middle button stands straight above the big
            // one at x 640.
            Button& b = MakeButton(canvas->Object(), "Row" + std::to_string(i), Vec2(340 + 300 * i, 500), Vec2(200, 80));
            b.onClick.AddListener([this, i] { clicked = i; });
            row[i] = &b;
        }
        big = &MakeButton(canvas->Object(), "Big", Vec2(640, 200), Vec2(400, 120));
        // 9 can't be confused with the row's 0..2 or with -1, which means nothing was clicked.
        big->onClick.AddListener([this] { clicked = 9; });
    }
    // Runs a frame with the key down and another after the release, so that calling it twice with
    // the same name counts as two presses.
    void Key(const char* name) {
        Rt().input.PressKey(name);
        Frames(1);
        Rt().input.ReleaseKey(name);
        Frames(1);
    }
    engine::SceneObject* Selected() { return ui->Navigation().Selected(); }

    engine::Canvas* canvas = nullptr;
    Button* row[3] = {};
    Button* big = nullptr;
    int clicked = -1;
};

TEST_F(KeyboardNavigationTest, TheFirstKeyHighlightsTheLargestButtonAndArrowsMoveFromIt) {
    Key("down");
    // Big covers 400 x 120 = 48000 square pixels against 200 x 80 = 16000 for a row button.
    EXPECT_EQ(Selected(), &big->Object());
    EXPECT_EQ(clicked, -1);
    Key("up");
    EXPECT_EQ(Selected(), &row[1]->Object());
    Key("right");
    EXPECT_EQ(Selected(), &row[2]->Object());
    Key("right");  // nothing further that way
    EXPECT_EQ(Selected(), &row[2]->Object());
    Key("left");
    Key("left");
    EXPECT_EQ(Selected(), &row[0]->Object());
    Key("return");
    EXPECT_EQ(clicked, 0);
}

TEST_F(KeyboardNavigationTest, AButtonMarkedAsTheDefaultTakesTheFirstKey) {
    row[2]->keyboardDefault = true;
    Key("return");
    EXPECT_EQ(Selected(), &row[2]->Object());
    // Return was the first key, so it was spent on showing the highlight and pressed nothing.
    EXPECT_EQ(clicked, -1);
}

TEST_F(KeyboardNavigationTest, TabWalksEveryButtonRoundAgain) {
    Key("tab");
    EXPECT_EQ(Selected(), &big->Object());
    Key("tab");
    EXPECT_EQ(Selected(), &row[0]->Object());
    // From row 0 the three presses go to row 1, row 2 and back to Big, which was created last.
    for (int i = 0; i < 3; ++i) Key("tab");
    EXPECT_EQ(Selected(), &big->Object());
}

TEST_F(KeyboardNavigationTest, ACoveringDialogLeavesOnlyItsOwnButtons) {
    Key("down");
    // Made after the buttons and as large as the canvas, so it lies over them. Ok is its child and
    // stays on top.
    engine::Image& dialog = MakeImage(canvas->Object(), "Dialog", Vec2(640, 360), Vec2(1280, 720));
    Button& ok = MakeButton(dialog.Object(), "Ok", Vec2(640, 360), Vec2(160, 70));
    ok.onClick.AddListener([this] { clicked = 5; });
    // The old highlight is covered now: the first key finds the dialog's button.
    Key("return");
    EXPECT_EQ(clicked, -1);
    EXPECT_EQ(Selected(), &ok.Object());
    Key("left");
    Key("up");
    EXPECT_EQ(Selected(), &ok.Object());
    Key("return");
    EXPECT_EQ(clicked, 5);
}

TEST_F(KeyboardNavigationTest, ATapTakesTheHighlightAwayAndDisabledButtonsAreSkipped) {
    Key("down");
    // No button reaches this corner: the nearest ones start at x 240 and at y 140.
    Tap(Vec2(20, 20));
    EXPECT_EQ(Selected(), nullptr);
    big->interactable = false;
    Key("down");
    EXPECT_NE(Selected(), &big->Object());
    EXPECT_NE(Selected(), nullptr);
}

TEST_F(KeyboardNavigationTest, AButtonThatCanNoLongerBePressedLosesTheHighlight) {
    Key("down");
    big->interactable = false;
    // The highlight is dropped while a frame runs, not at the moment the flag changes.
    Frames(1);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(KeyboardNavigationTest, CanvasesThatDoNotAllowItIgnoreTheKeys) {
    canvas->keyboardNavigation = false;
    Key("down");
    Key("return");
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(clicked, -1);
}

TEST_F(KeyboardNavigationTest, TheDrawListMarksTheHighlight) {
    Key("down");
    const auto lists = ui->DrawList();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].highlighted, &big->Object());
}

}  // namespace
