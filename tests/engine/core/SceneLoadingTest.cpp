/*
 * Loads scenes by name, alias and build index and checks what is loaded, which scene is active and
 * which objects remain. Set-up registers four scenes whose build function makes a root object
 * named after the scene, then loads "Start" at once. A load asked for through Load or LoadAsync is
 * carried out by later frames, so the tests run frames before they look. The last tests check that
 * preferences reach the disk at a scene change and come back after a restart.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class Marker : public Behaviour {};

// Makes another object while its scene is being loaded.
class Spawner : public Behaviour {
protected:
    void OnCreate() override { SceneObject::Create("Spawned"); }
};

class SceneLoadingTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        for (auto [name, index] : {std::pair{"Start", 0}, {"Menu", 1}, {"City", 2}, {"Ride", 3}}) {
            // The callback keeps its own copy of the name, so "City" builds an object "CityRoot"
            // that the tests can look up; "Menu" alone also gets an alias.
            Rt().scenes.Register({.name = name, .buildIndex = index, .build = [n = std::string(name)](Scene&) {
                                      SceneObject::Create(n + "Root").AddComponent<Marker>();
                                  },
                                  .aliases = name == std::string("Menu") ? std::vector<std::string>{"MainMenu"}
                                                                         : std::vector<std::string>{}});
        }
        Rt().scenes.LoadNow("Start");
    }
    // Leaves out the persistent scene, so the lists show just what loads have brought in, in the
    // order of Loaded().
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (Scene* s : Rt().scenes.Loaded())
            if (!s->IsPersistent()) out.push_back(s->Name());
        return out;
    }
};

TEST_F(SceneLoadingTest, AnAsyncLoadOfOneStepHoldsAtNinetyUntilAllowedThenCompletes) {
    auto op = Rt().scenes.LoadAsync("City", LoadMode::Single);
    // This has to come before the first frame, since an allowed load of one step completes in a
    // single frame.
    op->SetAllowActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Start"});
    EXPECT_EQ(Rt().Find("CityRoot"), nullptr);
    op->SetAllowActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"City"});
    EXPECT_EQ(Rt().scenes.ActiveScene()->Name(), "City");
}

TEST_F(SceneLoadingTest, AdditiveLoadKeepsTheLoadedScenesAndTheActiveOne) {
    // LoadNow replaces "Start", so the two markers counted below belong to CityRoot and RideRoot.
    Rt().scenes.LoadNow("City");
    auto op = Rt().scenes.LoadAsync("Ride", LoadMode::Additive);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"City", "Ride"}));
    EXPECT_EQ(Rt().scenes.ActiveScene()->Name(), "City");
    EXPECT_NE(Rt().Find("CityRoot"), nullptr);
    EXPECT_NE(Rt().Find("RideRoot"), nullptr);
    EXPECT_EQ(Rt().FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(SceneLoadingTest, SurvivingObjectsOutliveReplacingLoads) {
    SceneObject& keeper = SceneObject::Create("Keeper");
    keeper.CreateChild("Part");
    // Moves the object with its child to the persistent scene, which a replacing load leaves
    // alone; the Ref to StartRoot turns false because its object is destroyed.
    keeper.DontDestroyOnLoad();
    Ref<SceneObject> keeperRef(keeper);
    Ref<SceneObject> startRoot(Rt().Find("StartRoot"));
    Rt().scenes.Load("Menu");
    Frames(1);
    EXPECT_FALSE(startRoot);
    ASSERT_TRUE(keeperRef);
    EXPECT_TRUE(keeperRef->OwnerScene().IsPersistent());
    EXPECT_NE(Rt().Find("Keeper/Part"), nullptr);
    EXPECT_TRUE(Rt().scenes.IsLoaded("Menu"));
}

TEST_F(SceneLoadingTest, AliasesAndBuildIndicesLoadTheSameScene) {
    Rt().scenes.Load("MainMenu");
    Frames(1);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Menu"});
    EXPECT_TRUE(Rt().scenes.IsLoaded("MainMenu"));
    Rt().scenes.LoadAsync(2);
    Frames(1);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"City"});
}

TEST_F(SceneLoadingTest, ObjectsMadeWhileASceneLoadsBelongToThatScene) {
    Rt().scenes.Register({.name = "Spawning", .buildIndex = 5, .build = [](Scene&) {
                              SceneObject::Create("Spawner").AddComponent<Spawner>();
                          }});
    // "City" stays the active scene during the additive load, so the owner checked below must come
    // from the scene being loaded and not from the active one.
    Rt().scenes.LoadNow("City");
    Rt().scenes.LoadAsync("Spawning", LoadMode::Additive);
    Frames(1);
    SceneObject* spawned = Rt().Find("Spawned");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->OwnerScene().Name(), "Spawning");
}

TEST_F(SceneLoadingTest, UnknownSceneLogsAnErrorAndLoadsNothing) {
    // The failure is known before any frame runs. The frames afterwards show that the loaded
    // scenes do not change later either.
    auto op = Rt().scenes.LoadAsync("Nowhere");
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    EXPECT_TRUE(Log::Contains("unknown scene \"Nowhere\""));
    Frames(4);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Start"});
}

TEST_F(SceneLoadingTest, AHeldLoadKeepsLaterLoadsWaiting) {
    auto held = Rt().scenes.LoadAsync("City", LoadMode::Additive);
    held->SetAllowActivation(false);
    // Although this load is itself allowed, the held one ahead of it blocks it for all 8 frames.
    auto later = Rt().scenes.LoadAsync("Ride", LoadMode::Additive);
    Frames(8);
    EXPECT_FALSE(later->IsDone());
    held->SetAllowActivation(true);
    Frames(5);
    EXPECT_TRUE(later->IsDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Start", "City", "Ride"}));
}

TEST_F(SceneLoadingTest, ASceneChangeWritesThePreferencesToDisk) {
    Prefs().SetInt("Coins", 42);
    Rt().scenes.Load("Menu");
    Frames(1);
    // A second store on the same file sees what was written to disk, not what the running store
    // holds in memory.
    PreferenceStore reader(dataFolder / "prefs.dat");
    EXPECT_EQ(reader.GetInt("Coins"), 42);
}

TEST_F(SceneLoadingTest, PreferencesSurviveARestartOfTheRuntime) {
    Prefs().SetInt("CF1", 1);
    Prefs().SetFloat("SoundVol", 0.5f);
    Prefs().SetString("PlayerNamePrefs", "Ada Lovelace");
    Restart();
    EXPECT_EQ(Prefs().GetInt("CF1"), 1);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("SoundVol"), 0.5f);
    EXPECT_EQ(Prefs().GetString("PlayerNamePrefs", "Player"), "Ada Lovelace");
    EXPECT_FALSE(Prefs().HasKey("Coins"));
    EXPECT_EQ(Prefs().GetInt("UnlockedMission", 1), 1);
}

}  // namespace
