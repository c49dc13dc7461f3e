/*
 * Tests the two components of the loading scene, the prompt and the progress bar, against a real
 * staged load. LoadingScreen::LoadScene() brings in "Loading", whose build step hands both
 * components to the fixture, and then builds "Level" in three stages while frames pass. Once the
 * level is built it waits, the prompt appears, and a tap lets the level in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/PressAnyKeyToContinue.h"
#include "game/frontend/ProgressBar.h"
#include "packages/loading_screen/LoadingScreen.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using packages::loading_screen::LoadingScreen;

// A loading scene with the prompt and a bar of 0 to 100, and a level built in three steps.
class LoadingSceneTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().scenes.Register({.name = "Menu", .buildIndex = 1, .build = [](engine::Scene&) {}});
        Rt().scenes.Register({.name = "Loading", .buildIndex = 2, .build = [this](engine::Scene&) {
                                  SceneObject& text = SceneObject::Create("Prompt");
                                  text.AddComponent<engine::Text>("Tap or press any key to continue");
                                  prompt = text.AddComponent<game::PressAnyKeyToContinue>();
                                  SceneObject& slider = SceneObject::Create("Bar");
                                  // With a range of 0 to 100 the slider's value is the percentage
                                  // itself.
                                  slider.AddComponent<engine::Slider>().SetRange(0.0f, 100.0f);
                                  bar = slider.AddComponent<game::ProgressBar>();
                              }});
        // Three empty stages spread the load over several frames, so there is a time in which the
        // level is not ready and a tap can come too early.
        Rt().scenes.Register({.name = "Level", .buildIndex = 3, .stages = [](engine::LoadMode) {
                                  return std::vector<engine::SceneStage>(3, [](engine::Scene&) {});
                              }});
        Rt().scenes.LoadNow("Menu");
    }
    // The handle is tested first because the prompt goes away with the loading scene. Hidden here
    // means that the text component is disabled, not its object.
    bool PromptShown() { return prompt && prompt->text && prompt->text->Enabled(); }
    // The press lasts one full frame so that an update can see it, and the release gets a frame of
    // its own. Each tap thus moves the load on by two frames.
    void Tap(bool touch) {
        if (touch) Rt().input.PointerDown(0, {640.0f, 360.0f});
        else Rt().input.PressKey("space");
        Frames(1);
        if (touch) Rt().input.PointerUp(0, {640.0f, 360.0f});
        else Rt().input.ReleaseKey("space");
        Frames(1);
    }

    engine::Ref<game::PressAnyKeyToContinue> prompt;
    engine::Ref<game::ProgressBar> bar;
};

TEST_F(LoadingSceneTest, ThePromptStaysHiddenAndTapsDoNothingUntilTheLevelWaitsThenTheFirstTapLetsItIn) {
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "key");
        LoadingScreen::LoadScene("Level", true, "Loading");
        Frames(1);
        ASSERT_TRUE(prompt);
        Tap(touch);  // the level is still being built
        EXPECT_FALSE(PromptShown());
        EXPECT_FALSE(prompt->sceneIsReady);
        EXPECT_FALSE(Rt().scenes.IsLoaded("Level"));

        Frames(3);
        EXPECT_TRUE(LoadingScreen::IsWaiting());
        EXPECT_TRUE(PromptShown());
        EXPECT_TRUE(prompt->sceneIsReady);
        // Many more frames than the load needs, which shows that the level does not come in by
        // itself after a while.
        Frames(30);
        EXPECT_FALSE(Rt().scenes.IsLoaded("Level")) << "no tap, no level; the early tap did not count";

        Tap(touch);
        EXPECT_TRUE(Rt().scenes.IsLoaded("Level"));
        EXPECT_FALSE(Rt().scenes.IsLoaded("Loading"));
        // Back to the starting scene, so the second pass, with the key, loads everything anew.
        Rt().scenes.LoadNow("Menu");
    }
}

TEST_F(LoadingSceneTest, TheBarShowsTheLoadInWholePercent) {
    LoadingScreen::LoadScene("Level", true, "Loading");
    std::vector<float> shown;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // A frame in which the bar or its slider is not there yet adds nothing, so five frames
        // give four values. One stage of three is 33.3 percent and shows as 33, two are 66.7 and
        // show as 66: the fraction is cut off, not rounded.
        if (bar && bar->slider) shown.push_back(bar->slider->Value());
    }
    // From the loading scene's first update on, the steps done by the frame before.
    EXPECT_EQ(shown, (std::vector<float>{33.0f, 66.0f, 100.0f, 100.0f}));
}

}  // namespace
