#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/DialogStack.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::SceneObject;
using engine::UiSystem;
using engine::Vec2;

// Three dialogs in one stack, each a full-screen panel with an OK button in its own place, so a
// tap reaches only what lies on top while the stack decides for the keys and scripts.
class DialogStackTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        root = &canvas.Object();
        stack = &canvas.Object().AddComponent<engine::DialogStack>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& d = MakeRect(canvas.Object(), "Dialog" + std::to_string(i), Vec2(640, 360), Vec2(1280, 720))
                                 .Object();
            // Every dialog's button in the same place, so a tap shows which one is in front.
            ok[i] = &MakeButton(d, "OK", Vec2(200, 200), Vec2(160, 80), "OK");
            ok[i]->onClick.AddListener([this, i] { ++clicks[i]; });
            dialog[i] = &d;
            stack->Add(d);
            d.SetActive(false);
        }
    }
    bool Usable(int i) const { return UiSystem::EffectivelyInteractable(*ok[i]); }

    SceneObject* root = nullptr;
    engine::DialogStack* stack = nullptr;
    SceneObject* dialog[3] = {};
    Button* ok[3] = {};
    int clicks[3] = {};
};

TEST_F(DialogStackTest, OnlyTheDialogOnTopTakesInputAndTheOneBelowComesBackWhenItGoes) {
    EXPECT_EQ(stack->Top(), nullptr);
    dialog[0]->SetActive(true);
    EXPECT_TRUE(Usable(0));
    // Opened in the same frame, as a button that opens the store does: the lock holds at once.
    dialog[2]->SetActive(true);
    EXPECT_EQ(stack->Top(), dialog[2]);
    EXPECT_FALSE(Usable(0));
    EXPECT_TRUE(Usable(2));
    EXPECT_FALSE(UiSystem::Click(*ok[0]));
    dialog[2]->SetActive(false);
    EXPECT_TRUE(Usable(0));
    EXPECT_TRUE(UiSystem::Click(*ok[0]));
}

// The dialog shown last is the one in front, whichever order they were made in; what lies over
// every dialog (a loading overlay) stays over them.
TEST_F(DialogStackTest, ADialogThatShowsComesOnTopOfThoseAlreadyShown) {
    SceneObject& overlay = MakeRect(*root, "Overlay", Vec2(640, 360), Vec2(10, 10)).Object();
    dialog[2]->SetActive(true);
    dialog[0]->SetActive(true);
    EXPECT_EQ(stack->Top(), dialog[0]);
    EXPECT_TRUE(Usable(0));
    EXPECT_FALSE(Usable(2));
    EXPECT_GT(dialog[0]->transform.SiblingIndex(), dialog[2]->transform.SiblingIndex());
    EXPECT_GT(overlay.transform.SiblingIndex(), dialog[0]->transform.SiblingIndex());
    // A tap lands on the one in front too.
    Tap(Vec2(200, 200));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[2], 0);
    dialog[1]->SetActive(true);
    EXPECT_EQ(stack->Top(), dialog[1]);
    dialog[1]->SetActive(false);
    EXPECT_EQ(stack->Top(), dialog[0]);
    EXPECT_TRUE(Usable(0));
}

TEST_F(DialogStackTest, AHiddenDialogShowsReadyToUseAndAStrangerIsRefused) {
    dialog[0]->SetActive(true);
    dialog[1]->SetActive(true);
    dialog[0]->SetActive(false);
    dialog[1]->SetActive(false);
    dialog[0]->SetActive(true);
    EXPECT_TRUE(Usable(0));
    SceneObject& elsewhere = SceneObject::Create("Elsewhere");
    stack->Add(elsewhere);
    EXPECT_TRUE(engine::Log::Contains("is not a child of the dialog stack"));
    EXPECT_EQ(stack->Top(), dialog[0]);
}

}  // namespace
