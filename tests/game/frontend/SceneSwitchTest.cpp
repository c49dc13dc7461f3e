/*
 * Steps game time frame by frame to check when a timed switch replaces one scene with another. The
 * fixture registers three small scenes; two of them build an object whose switch component carries
 * its delay in seconds. A test loads one of these and runs frames until the target scene is in, or
 * shows that it never comes.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/frontend/SceneSwitch.h"
#include "tests/support/RuntimeFixture.h"

using engine::SceneObject;

namespace {

class SceneSwitchTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().scenes.Register({.name = "Start", .buildIndex = 0, .build = [](engine::Scene&) {
                                  SceneObject::Create("switch").AddComponent<game::SceneSwitch>().time = 3;
                              }});
        // The alias lets the second test ask for MainMenu although the scene is registered as
        // _MainMenu.
        Rt().scenes.Register({.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) {},
                              .aliases = {"MainMenu"}});
        Rt().scenes.Register({.name = "Intro", .buildIndex = 2, .build = [](engine::Scene&) {
                                  SceneObject::Create("switch").AddComponent<game::SceneSwitch_Nal>().time = 2;
                              }});
    }
    // Seconds of game time until `scene` is loaded, at 0.05 s frames.
    double SecondsUntilLoaded(const char* scene) {
        // 400 frames of 0.05 s cover 20 s, far beyond either delay. A scene that never loads gives
        // -1, which fails the callers' lower bounds.
        for (int i = 0; i < 400; ++i) {
            if (Rt().scenes.IsLoaded(scene)) return Rt().clock.time;
            Frames(1, 0.05f);
        }
        return -1;
    }
};

TEST_F(SceneSwitchTest, StartSceneLoadsBuildIndexOneAfterItsTime) {
    Rt().scenes.LoadNow("Start");
    const double t = SecondsUntilLoaded("_MainMenu");
    // Switch at 3 s after the first frame, then a few frames of loading.
    EXPECT_GE(t, 3.0);
    EXPECT_LE(t, 3.3);
    EXPECT_FALSE(Rt().scenes.IsLoaded("Start"));
}

TEST_F(SceneSwitchTest, TheOtherSwitchLoadsTheMainMenuByName) {
    Rt().scenes.LoadNow("Intro");
    const double t = SecondsUntilLoaded("MainMenu");
    EXPECT_GE(t, 2.0);
    EXPECT_LE(t, 2.3);
}

TEST_F(SceneSwitchTest, PausedTimeHoldsTheSwitch) {
    Rt().scenes.LoadNow("Start");
    Frames(1, 0.05f);
    engine::Time::SetScale(0.0f);
    // Ten seconds of frames are over three times the 3 s delay, so a switch counting unscaled time
    // would have left Start by now.
    RunSeconds(10.0f, 0.05f);
    EXPECT_TRUE(Rt().scenes.IsLoaded("Start"));
}

}  // namespace
