#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/frontend/LoadNextScene.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

class LoadNextSceneTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The builder writes to the fixture's loader, so that reference is set only once CityDay
        // has been loaded.
        Rt().scenes.Register({.name = "CityDay", .buildIndex = 3, .build = [this](engine::Scene&) {
                                  SceneObject& root = SceneObject::Create("City");
                                  auto& l = root.AddComponent<game::LoadNextScene>();
                                  l.Cam = root.CreateChild("LoadingCamera");
                                  l.CanvasObj = root.CreateChild("LoadingCanvas");
                                  SceneObject& env = root.CreateChild("Environment");
                                  // Starts hidden, so that a later check can see HideAssets turn
                                  // it on.
                                  env.SetActive(false);
                                  l.Env = env;
                                  loader = l;
                              }});
        // Three steps, so the load passes 0.3 and 0.6 before it holds at 0.9.
        Rt().scenes.Register({.name = "_GamePlay", .buildIndex = 2, .stages = [](engine::LoadMode) {
                                  std::vector<engine::SceneStage> steps(2, [](engine::Scene&) {});
                                  steps.push_back([](engine::Scene&) { SceneObject::Create("Ride"); });
                                  return steps;
                              }});
    }
    engine::Ref<game::LoadNextScene> loader;
};

TEST_F(LoadNextSceneTest, TheRideSceneIsAddedOnTopOnceLoadingReachesNinetyPerCent) {
    Rt().scenes.LoadNow("CityDay");
    Frames(1);
    EXPECT_FALSE(loader->Operation()) << "the load starts one frame after the first";
    Frames(1);
    auto operation = loader->Operation();
    ASSERT_TRUE(operation);
    // Activation is switched off from the start, so the ride cannot appear before the loader lets
    // it in.
    EXPECT_FALSE(operation->AllowActivation());
    float lastProgress = operation->Progress();
    int framesBelowNinety = 0;
    bool heldAtNinety = false;
    // Each pass checks the present state and then runs one frame. The limit of 20 ends the loop if
    // the load does not finish.
    for (int frame = 0; frame < 20 && !operation->IsDone(); ++frame) {
        EXPECT_FALSE(Rt().scenes.IsLoaded("_GamePlay"));
        if (operation->Progress() < 0.9f) {
            ++framesBelowNinety;
            EXPECT_FALSE(operation->AllowActivation()) << "at " << operation->Progress();
        } else if (!operation->AllowActivation()) {
            // Records a frame where progress is at 0.9 and activation is still off, so the release
            // comes after that point and not together with it.
            heldAtNinety = true;
        }
        EXPECT_GE(operation->Progress(), lastProgress);
        lastProgress = operation->Progress();
        Frames(1);
    }
    // Of the ride's three steps only the last reaches 0.9, which leaves two frames below it.
    EXPECT_EQ(framesBelowNinety, 2);
    EXPECT_TRUE(heldAtNinety) << "it reaches 0.9 held and is let in only after";
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->AllowActivation());
    EXPECT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    EXPECT_TRUE(Rt().scenes.IsLoaded("CityDay")) << "added, not replacing the city";
    EXPECT_EQ(Rt().scenes.Loaded().size(), 3u) << "city, ride and the persistent scene";
}

TEST_F(LoadNextSceneTest, TheCityKeepsItsLoadingCameraAndCanvasUntilTheRideHidesThem) {
    Rt().scenes.LoadNow("CityDay");
    // Ten frames cover the late start and the whole load.
    Frames(10);
    ASSERT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    EXPECT_TRUE(loader->Cam->ActiveSelf());
    EXPECT_TRUE(loader->CanvasObj->ActiveSelf());
    EXPECT_FALSE(loader->Env->ActiveSelf());
    // Loading alone changes none of the three objects; this call swaps the loading camera and
    // canvas for the environment.
    loader->HideAssets();
    EXPECT_FALSE(loader->Cam->ActiveSelf());
    EXPECT_FALSE(loader->CanvasObj->ActiveSelf());
    EXPECT_TRUE(loader->Env->ActiveSelf());
}

}  // namespace
