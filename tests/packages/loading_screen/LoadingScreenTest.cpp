/*
 * Drives the static loading screen one frame at a time and checks progress and the loaded scenes
 * along the way. LoadScene swaps in the loading scene and works through the level's stages; the
 * level then enters by itself or, if held, waits for Activate. Each test starts with the menu
 * loaded, so finding it still there shows that a refused load changed nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "packages/loading_screen/LoadingScreen.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using packages::loading_screen::LoadingScreen;

// Returns a count rather than a yes or no, so that a message written twice fails the test.
int ErrorLines(const std::string& fragment) {
    int count = 0;
    for (const engine::LogLine& line : engine::Log::Snapshot())
        if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

// A menu, a loading scene and a level built in three steps, one a frame.
class LoadingScreenTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().scenes.Register({.name = "Menu", .buildIndex = 1, .build = [](engine::Scene&) { SceneObject::Create("MenuRoot"); }});
        Rt().scenes.Register({.name = "Loading", .buildIndex = 2, .build = [](engine::Scene&) { SceneObject::Create("LoadingRoot"); }});
        Rt().scenes.Register({.name = "Level", .buildIndex = 3, .stages = [](engine::LoadMode) {
                                  // The first two stages do nothing and exist to spread the load
                                  // over three frames; only the last creates an object.
                                  std::vector<engine::SceneStage> steps(3, [](engine::Scene&) {});
                                  steps.back() = [](engine::Scene&) { SceneObject::Create("LevelRoot"); };
                                  return steps;
                              }});
        Rt().scenes.LoadNow("Menu");
        listener = LoadingScreen::onLevelWaiting.AddListener([this] { ++waitingEvents; });
    }
    // The event is static and the listener captures this fixture, so it must be removed before the
    // fixture is destroyed.
    void TearDown() override {
        LoadingScreen::onLevelWaiting.RemoveListener(listener);
        RuntimeFixture::TearDown();
    }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        // Persistent scenes are left out, so the list holds just the scenes that a load swaps.
        for (engine::Scene* s : Rt().scenes.Loaded())
            if (!s->IsPersistent()) out.push_back(s->Name());
        return out;
    }

    int waitingEvents = 0;
    engine::UiEvent<>::ListenerId listener = 0;
};

TEST_F(LoadingScreenTest, ShowsTheLoadingSceneAtOnceAndLetsTheLevelInByItself) {
    EXPECT_EQ(LoadingScreen::Progress(), 0);
    LoadingScreen::LoadScene("Level", false, "Loading");
    EXPECT_TRUE(LoadingScreen::IsLoading());
    std::vector<int> percents;
    std::vector<std::vector<std::string>> scenes;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        percents.push_back(LoadingScreen::Progress());
        scenes.push_back(LoadedNames());
    }
    // Percentages are rounded down: two stages of three are 66.7, shown as 66.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(scenes[0], std::vector<std::string>{"Loading"}) << "the loading scene replaces the menu at once";
    EXPECT_EQ(scenes[1], std::vector<std::string>{"Loading"});
    EXPECT_EQ(scenes[2], std::vector<std::string>{"Level"}) << "and the level replaces it";
    EXPECT_FALSE(LoadingScreen::IsLoading());
    EXPECT_FALSE(LoadingScreen::IsWaiting());
    // The waiting event comes a frame after the level is ready, so extra frames are run to catch a
    // late one.
    Frames(3);
    EXPECT_EQ(waitingEvents, 0);
}

TEST_F(LoadingScreenTest, AHeldLevelWaitsRaisesTheEventOnceAndComesInOnActivate) {
    LoadingScreen::LoadScene("Level", true, "Loading");
    Frames(2);
    EXPECT_FALSE(LoadingScreen::IsWaiting());
    // An early call is not remembered: after the third stage the level still waits.
    LoadingScreen::Activate();  // too early: nothing waits yet
    Frames(1);
    EXPECT_EQ(LoadingScreen::Progress(), 100);
    EXPECT_TRUE(LoadingScreen::IsWaiting());
    EXPECT_EQ(waitingEvents, 0) << "raised in the next frame's updates";
    // Many frames pass while the level is held, to show that the event is raised once and not on
    // each update.
    Frames(10);
    EXPECT_EQ(waitingEvents, 1);
    EXPECT_TRUE(LoadingScreen::IsLoading());
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Loading"});

    LoadingScreen::Activate();
    // The waiting state ends within the call, while the scenes are swapped in the next frame.
    EXPECT_FALSE(LoadingScreen::IsWaiting());
    Frames(1);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Level"});
    EXPECT_EQ(LoadingScreen::Progress(), 100);
    EXPECT_EQ(waitingEvents, 1);
    LoadingScreen::Activate();  // nothing waits: nothing happens
    Frames(1);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Level"});
}

TEST_F(LoadingScreenTest, UnknownNamesWriteOneErrorLineAndChangeNothing) {
    struct Case {
        const char* level;
        const char* loading;
        const char* error;
    };
    for (const Case& c : {Case{"Atlantis", "Loading", "unknown level \"Atlantis\""},
                          Case{"Level", "Nowhere", "unknown loading scene \"Nowhere\""}}) {
        SCOPED_TRACE(c.error);
        engine::Log::Clear();
        LoadingScreen::LoadScene(c.level, false, c.loading);
        EXPECT_EQ(ErrorLines(c.error), 1);
        EXPECT_FALSE(LoadingScreen::IsLoading());
        // One frame more than the level's three stages need, so a load started by mistake would
        // have replaced the menu by now.
        Frames(4);
        EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Menu"});
    }
}

TEST_F(LoadingScreenTest, ASecondLoadWhileOneIsUnderWayIsIgnored) {
    LoadingScreen::LoadScene("Level", false, "Loading");
    // The second request is dropped, not queued: after six frames the level is in and the menu has
    // not followed it.
    LoadingScreen::LoadScene("Menu", false, "Loading");
    EXPECT_EQ(ErrorLines("\"Menu\" asked for while a level is loading"), 1);
    Frames(6);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Level"});
    // Once it is in, the next load goes ahead.
    LoadingScreen::LoadScene("Menu", false, "Loading");
    Frames(2);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Menu"});
}

}  // namespace
