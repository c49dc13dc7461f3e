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
        stack = &canvas.Object().AddComponent<engine::DialogStack>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& d = MakeRect(canvas.Object(), "Dialog" + std::to_string(i), Vec2(640, 360), Vec2(1280, 720))
                                 .Object();
            ok[i] = &MakeButton(d, "OK", Vec2(200.0f + 300.0f * static_cast<float>(i), 200), Vec2(160, 80), "OK");
            dialog[i] = &d;
            stack->Add(d);
            d.SetActive(false);
        }
    }
    bool Usable(int i) const { return UiSystem::EffectivelyInteractable(*ok[i]); }

    engine::DialogStack* stack = nullptr;
    SceneObject* dialog[3] = {};
    Button* ok[3] = {};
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
    dialog[1]->SetActive(true);
    EXPECT_EQ(stack->Top(), dialog[2]) << "drawn order decides, not the order shown";
    EXPECT_FALSE(Usable(1));
    dialog[2]->SetActive(false);
    EXPECT_TRUE(Usable(1));
    EXPECT_FALSE(Usable(0));
    dialog[1]->SetActive(false);
    EXPECT_TRUE(Usable(0));
    EXPECT_TRUE(UiSystem::Click(*ok[0]));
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
