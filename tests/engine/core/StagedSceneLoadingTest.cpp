/*
 * Loads a scene that is built in several steps and checks that they are spread over frames, one
 * per frame, with the result coming alive in one go. Set-up registers "Staged" with a build
 * function and a function that returns three more steps; they record themselves in the trace,
 * which the tests compare with progress and with the scenes loaded. Probe and Ticker count engine
 * calls in static members, so SetUp clears them before a test. Load and LoadNow take the same
 * steps without spreading them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

// Counts the engine's calls, and looks at creation for the object the last step makes.
class Probe : public Behaviour {
public:
    // The steps create the objects, so a test has no instance at hand; statics keep the counts
    // readable before the object can be found.
    inline static int created = 0;
    inline static int updated = 0;
    inline static bool sawLastAtCreation = false;
    void Update() override { ++updated; }

protected:
    void OnCreate() override {
        ++created;
        sawLastAtCreation = !Runtime::Current().FindByPath("Last").empty();
    }
};

class Ticker : public Behaviour {
public:
    inline static int updated = 0;
    void Update() override { ++updated; }
};

class StagedSceneLoading : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Probe::created = Probe::updated = Ticker::updated = 0;
        Probe::sawLastAtCreation = false;
        Rt().scenes.Register({.name = "Start", .buildIndex = 0, .build = [](Scene&) {
                                  SceneObject::Create("StartRoot").AddComponent<Ticker>();
                              }});
        Rt().scenes.Register({.name = "Small", .buildIndex = 1, .build = [](Scene&) { SceneObject::Create("SmallRoot"); }});
        // A build and three steps that share the object the build made, made afresh per load.
        Rt().scenes.Register(
            {.name = "Staged",
             .buildIndex = 2,
             .build = [this](Scene&) { trace.push_back("build"); },
             .stages = [this](LoadMode mode) {
                 // Called once per load, with the mode of that load; plans and modes let a test
                 // check both.
                 ++plans;
                 modes.push_back(mode);
                 // The steps run in later frames, after this function has returned, so the holder
                 // is shared by value between the first two steps and lives as long as they do.
                 auto first = std::make_shared<Ref<SceneObject>>();
                 std::vector<SceneStage> steps;
                 steps.push_back([this, first](Scene&) {
                     trace.push_back("stage 1");
                     SceneObject& o = SceneObject::Create("First");
                     o.AddComponent<Probe>();
                     *first = o;
                 });
                 steps.push_back([this, first](Scene&) {
                     trace.push_back("stage 2");
                     // The Ref turns false if the object is gone by now, in which case the step
                     // makes no child.
                     if (*first) (*first)->CreateChild("Part");
                 });
                 steps.push_back([this](Scene&) {
                     trace.push_back("stage 3");
                     SceneObject::Create("Last");
                 });
                 return steps;
             }});
        Rt().scenes.LoadNow("Start");
        trace.clear();
    }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (Scene* s : Rt().scenes.Loaded())
            if (!s->IsPersistent()) out.push_back(s->Name());
        return out;
    }

    std::vector<std::string> trace;
    int plans = 0;
    std::vector<LoadMode> modes;
};

TEST_F(StagedSceneLoading, RunsOneStepAFrameInOrderWithProgressFollowingThemAndHoldsAtNinety) {
    auto op = Rt().scenes.LoadAsync("Staged");
    op->SetAllowActivation(false);
    std::vector<std::size_t> steps;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        steps.push_back(trace.size());
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"build", "stage 1", "stage 2", "stage 3"}));
    EXPECT_EQ(steps, (std::vector<std::size_t>{1, 2, 3, 4, 4, 4}));
    // Four steps share the 0.9 that comes before activation, so each adds 0.9 / 4 = 0.225.
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(progress[i], expected[i]) << "frame " << i + 1;
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Start"});

    op->SetAllowActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Staged"});
    EXPECT_EQ(trace.size(), 4u) << "activation runs no step again";
}

TEST_F(StagedSceneLoading, NothingItMakesIsLiveBeforeItActivatesAndThenAllOfItIsPlacedTogether) {
    auto op = Rt().scenes.LoadAsync("Staged");
    op->SetAllowActivation(false);
    // Four frames run the steps and the fifth shows that the finished load is held back.
    Frames(5);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(Probe::created, 0);
    EXPECT_EQ(Probe::updated, 0);
    EXPECT_TRUE(Rt().FindByPath("First").empty()) << "not found, even among inactive objects";
    EXPECT_TRUE(Rt().FindObjectsOfType<Probe>(true).empty());
    EXPECT_FALSE(Rt().scenes.IsLoaded("Staged"));
    const int tickedWhileLoading = Ticker::updated;
    EXPECT_GE(tickedWhileLoading, 5) << "the loaded scene goes on meanwhile";

    op->SetAllowActivation(true);
    Frames(1);
    EXPECT_EQ(Probe::created, 1);
    EXPECT_TRUE(Probe::sawLastAtCreation) << "the first step's objects wake up with the last step's in place";
    SceneObject* part = Rt().Find("First/Part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->OwnerScene().Name(), "Staged");
    EXPECT_TRUE(Rt().FindByPath("StartRoot").empty());
    Frames(1);
    // Of the two frames since activation was allowed, just one updated the probe, so activation
    // comes too late in a frame for that frame's Update.
    EXPECT_EQ(Probe::updated, 1);
}

TEST_F(StagedSceneLoading, AllowedFromTheStartItActivatesInTheFrameOfItsLastStepAndTheNextLoadStepsAfter) {
    auto staged = Rt().scenes.LoadAsync("Staged");
    auto small = Rt().scenes.LoadAsync("Small", LoadMode::Additive);
    // Frames 1 to 4 run the build and the three steps, and the fourth also activates "Staged"; the
    // build of "Small" has to wait for the fifth.
    Frames(3);
    EXPECT_FALSE(staged->IsDone());
    Frames(1);
    EXPECT_TRUE(staged->IsDone());
    EXPECT_FALSE(small->IsDone()) << "one step a frame, also across loads";
    Frames(1);
    EXPECT_TRUE(small->IsDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Staged", "Small"}));
}

TEST_F(StagedSceneLoading, ImmediateLoadsRunEveryStepAtOnce) {
    struct Case {
        const char* how;
        bool now;
    };
    for (const Case& c : {Case{"Load", false}, Case{"LoadNow", true}}) {
        SCOPED_TRACE(c.how);
        trace.clear();
        // The second pass replaces the copy loaded by the first, so the count and the trace are
        // cleared to cover one load each.
        Probe::created = 0;
        if (c.now) {
            Rt().scenes.LoadNow("Staged");
        } else {
            Rt().scenes.Load("Staged");
            // Load waits for the next frame but then runs all four steps in it, where LoadAsync
            // would need four frames.
            Frames(1);
        }
        EXPECT_EQ(trace, (std::vector<std::string>{"build", "stage 1", "stage 2", "stage 3"}));
        EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Staged"});
        EXPECT_EQ(Probe::created, 1);
        EXPECT_TRUE(Probe::sawLastAtCreation);
        EXPECT_NE(Rt().Find("First/Part"), nullptr);
    }
}

TEST_F(StagedSceneLoading, EachLoadGetsStepsOfItsOwn) {
    Rt().scenes.LoadAsync("Staged");
    Frames(4);
    Rt().scenes.LoadAsync("Staged", LoadMode::Additive);
    Frames(4);
    EXPECT_EQ(plans, 2);
    EXPECT_EQ(modes, (std::vector<LoadMode>{LoadMode::Single, LoadMode::Additive}));
    const std::vector<SceneObject*> firsts = Rt().FindByPath("First");
    ASSERT_EQ(firsts.size(), 2u);
    // If the second load's stage 2 reached back to the first object, the counts would be 2 and 0.
    for (SceneObject* first : firsts) EXPECT_EQ(first->transform.ChildCount(), 1u);
}

TEST_F(StagedSceneLoading, AnUnknownSceneFailsAndLeavesTheLoadedOnesAlone) {
    auto op = Rt().scenes.LoadAsync("Nowhere");
    EXPECT_TRUE(op->Failed());
    // An unknown name queues nothing, so Loading() is false before any frame has run.
    EXPECT_FALSE(Rt().scenes.Loading());
    Frames(3);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Start"});
    EXPECT_TRUE(trace.empty());
}

}  // namespace
