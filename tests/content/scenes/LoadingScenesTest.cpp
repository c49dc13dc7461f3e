/*
 * Steps the runtime a frame at a time through the routes that end in the ride, and checks what is
 * on screen and in the scene list along the way. The routes are a held asynchronous load, a
 * loading scene with or without a key prompt, a city's own card, and the scene loader with its
 * screen. Frame counts come from the city's number of bake steps, so how the loading is spread
 * over frames is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "content/scenes/LoadingCard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/PressAnyKeyToContinue.h"
#include "game/frontend/ProgressBar.h"
#include "game/frontend/VehicleSelection.h"
#include "game/ride/GamePlayScript.h"
#include "packages/loading_screen/LoadingScreen.h"
#include "packages/scene_loader/SceneLoader.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using packages::loading_screen::LoadingScreen;
using packages::scene_loader::SceneLoader;

class LoadingScenes : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        content::RegisterAll(Rt());
        // Static, so it outlives the runtime; the last test leaves it true after riding into the
        // night city.
        game::VehicleSelection::nightenv = false;
    }
    void TearDown() override {
        // The loader's screen is static too and is emptied before the base teardown.
        SceneLoader::SetScreen({});
        RuntimeFixture::TearDown();
    }
    bool RideStarted() { return game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started(); }
    // Frames until the ride has started, at most `limit`.
    int FramesUntilTheRide(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (RideStarted()) return frame;
        }
        return -1;
    }
    // Takes the first object at the path; null when the card is not in the scene.
    engine::Slider* CityBar() {
        for (SceneObject* o : Rt().FindByPath("LoadingCanvas/LoadingCard/Heading/ProgressBar"))
            return o->GetComponent<engine::Slider>();
        return nullptr;
    }
    std::string CityTip() {
        for (SceneObject* o : Rt().FindByPath("LoadingCanvas/LoadingCard/Heading/Tip/Text"))
            return o->GetComponent<engine::Text>()->text;
        return {};
    }
};

TEST_F(LoadingScenes, ACityLoadedInStepsIsNowhereUntilItActivatesWithItsNavigationBakedAhead) {
    auto op = Rt().scenes.LoadAsync("CityDay");
    op->SetAllowActivation(false);
    // The loader's route below has its city in after 1 + kCityBakeSteps frames; the two more show
    // that the load is held back, not merely slow.
    Frames(1 + content::kCityBakeSteps + 2);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(content::FindCity().has_value());
    EXPECT_TRUE(engine::NavMesh::Current().IsEmpty()) << "the bake stays off the live mesh";
    op->SetAllowActivation(true);
    Frames(1);
    ASSERT_TRUE(content::FindCity().has_value());
    EXPECT_GT(engine::NavMesh::Current().TileCount(), 50);
    EXPECT_FALSE(engine::Log::Contains("built again")) << "the baked mesh was taken as it was";
}

TEST_F(LoadingScenes, TheDirectRouteShowsLoadScreenWhileTheRideBuildsItsCityThenRides) {
    LoadingScreen::LoadScene("_GamePlay", false, "LoadScreen");
    Frames(1);
    EXPECT_TRUE(Rt().scenes.IsLoaded("LoadScreen"));
    game::ProgressBar* bar = Rt().FindObjectOfType<game::ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Rt().FindObjectsOfType<game::PressAnyKeyToContinue>(true).empty());
    Frames(1);
    ASSERT_TRUE(bar->slider);
    EXPECT_FLOAT_EQ(bar->slider->MaxValue(), 100.0f);
    EXPECT_GT(bar->slider->Value(), 0.0f);
    EXPECT_LT(bar->slider->Value(), 100.0f);
    // The city's steps, then the ride's, one a frame, then the ride's first frame.
    const int frames = 2 + FramesUntilTheRide(20);
    // A ride that never starts gives 2 - 1 = 1, which cannot match, so the timeout needs no check
    // of its own.
    EXPECT_EQ(frames, 1 + content::kCityBakeSteps + 1 + 1);
    EXPECT_FALSE(Rt().scenes.IsLoaded("LoadScreen"));
    EXPECT_TRUE(content::FindCity().has_value());
}

TEST_F(LoadingScenes, ThePromptOfTheSecondLoadingSceneWaitsForTheLevel) {
    LoadingScreen::LoadScene("_GamePlay", true, "LoadScreenPressToContinue");
    Frames(2);
    auto* prompt = Rt().FindObjectOfType<game::PressAnyKeyToContinue>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->text);
    EXPECT_FALSE(prompt->text->Enabled());
    EXPECT_NE(prompt->text->text.find("press any key"), std::string::npos);
    // No key is pressed in these frames, so an enabled prompt with no ride started shows that the
    // level waits for the player.
    Frames(12);
    EXPECT_TRUE(prompt->text->Enabled());
    EXPECT_FALSE(RideStarted());
    Rt().input.PressKey("return");
    EXPECT_GT(FramesUntilTheRide(3), 0);
}

TEST_F(LoadingScenes, TheCitysCardFillsWithTheRideSceneLoadFromEmptyWhenReachedDirectly) {
    Rt().scenes.LoadNow("CityNight");
    engine::Slider* bar = CityBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->NormalizedValue(), 0.0f);
    float last = 0.0f;
    // Ends early once the ride scene is in; six frames without it fail the check after the loop.
    for (int i = 0; i < 6 && !Rt().scenes.IsLoaded("_GamePlay"); ++i) {
        Frames(1);
        EXPECT_GE(bar->NormalizedValue(), last);
        last = bar->NormalizedValue();
    }
    EXPECT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    EXPECT_GT(last, 0.5f);
}

TEST_F(LoadingScenes, ThroughTheSceneLoaderTheCitysCardGoesOnWhereTheLoadersScreenStopped) {
    SceneLoader::LoadScene("CityNight");
    const int cityFrames = 1 + content::kCityBakeSteps;
    Frames(cityFrames);
    ASSERT_TRUE(Rt().scenes.IsLoaded("CityNight"));
    const std::vector<SceneObject*> loaderTip = Rt().FindByPath("SceneLoader/LoadingScreen/LoadingCard/Heading/Tip/Text");
    ASSERT_EQ(loaderTip.size(), 1u) << "the loader's screen is still up in the frame the city came in";
    // Without this, two missing tips would compare equal in the next check.
    EXPECT_FALSE(CityTip().empty());
    EXPECT_EQ(loaderTip.front()->GetComponent<engine::Text>()->text, CityTip()) << "the same tip on both cards";
    Frames(1);
    engine::Slider* bar = CityBar();
    ASSERT_NE(bar, nullptr);
    // The small margin allows for float rounding in the slider's normalized value.
    EXPECT_GE(bar->NormalizedValue(), content::kCityShareOfTheWay - 1e-4f);
    EXPECT_TRUE(Rt().FindByPath("SceneLoader/LoadingScreen").empty()) << "the loader's screen is gone";
    EXPECT_GT(FramesUntilTheRide(6), 0);
    EXPECT_TRUE(game::VehicleSelection::nightenv);
    EXPECT_FALSE(Rt().Find("LoadingCanvas"));
}

}  // namespace
