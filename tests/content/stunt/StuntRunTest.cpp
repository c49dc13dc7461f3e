/*
 * Plays the stunt level headless from a new data folder and compares what the game shows and
 * stores at the end. One helper owns the runtime and the frame loop, and takes a callable that
 * picks the inputs: the autopilot, a recording read from disk, or nothing at all. With the
 * recording variable set, the autopilot run is written out first and the replay then reads that
 * new file. A separate test covers the text format alone, without a runtime.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/stunt/GameManagerScript.h"
#include "tests/content/stunt/StuntRun.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using game::GameManagerScript;

// Built from this source file's own path, so the working directory of the test does not matter.
const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "../../e2e/data";

// Frames to run past the last recorded input: the results come 4.5 s after the drop-off.
constexpr int kTailFrames = 6 * 60;

// Filled in after the tail frames, while the runtime is still alive, so a test can check it once
// the runtime is gone.
struct Outcome {
    bool completed = false;
    bool panelShown = false;
    int coinsCollected = 0;
    int coinsStored = 0;
    int levelsStored = 0;
};

// Plays the stunt level from a fresh data folder with `next` choosing each frame's inputs,
// which are appended to `taken`.
template <typename Next>
Outcome Play(std::uint64_t seed, Next next, std::vector<stunt_run::Input>* taken = nullptr) {
    const auto folder = testsupport::MakeTempFolder("pedicab-stunt-run");
    Outcome out;
    {
        // The inner scope destroys the runtime before the data folder is removed below.
        engine::Runtime runtime(engine::RuntimeOptions{.seed = seed, .dataFolder = folder});
        content::RegisterAll(runtime);
        runtime.scenes.LoadNow("StuntLevel");
        stunt_run::Input previous;
        for (int frame = 0;; ++frame) {
            // Asked before the frame runs, so the callable sees the state the previous frame left.
            // An empty answer ends the run.
            const std::optional<stunt_run::Input> in = next(runtime, frame);
            if (!in) break;
            stunt_run::Apply(runtime, *in, previous);
            previous = *in;
            if (taken) taken->push_back(*in);
            runtime.Frame(stunt_run::kFrameSeconds);
        }
        // Neutral inputs against the last ones let go of a nitro key still held, so the tail runs
        // with nothing pressed.
        stunt_run::Apply(runtime, {}, previous);
        for (int i = 0; i < kTailFrames; ++i) runtime.Frame(stunt_run::kFrameSeconds);
        GameManagerScript* level = GameManagerScript::instance.Get();
        // Completion and the visible panel are kept apart: this one needs the game's flag and a
        // hidden failure panel, the next one needs the results to be on screen.
        out.completed = GameManagerScript::GameComplete && level && level->CompletePanel && !level->FailedPanel->ActiveSelf();
        out.panelShown = level && level->CompletePanel && level->CompletePanel->ActiveInHierarchy();
        // -1 marks a level object that is gone, as opposed to 0 coins picked up.
        out.coinsCollected = level ? level->coinsCount : -1;
        out.coinsStored = runtime.Prefs().GetInt("Coins", 0);
        out.levelsStored = runtime.Prefs().GetInt("T_Levels", 1);
    }
    // With an error code the removal does not throw, so a leftover folder cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return out;
}

// Records a fresh run with the autopilot (set PEDICAB_RECORD_STUNT_RUN=1): the run file and
// the same inputs as a script for the executable.
void RecordWithAutopilot() {
    std::vector<stunt_run::Input> inputs;
    bool started = false;
    const Outcome out = Play(1, [&](engine::Runtime& rt, int frame) -> std::optional<stunt_run::Input> {
        // Latches, so that a finish flag counts only after a start has been seen.
        started = started || GameManagerScript::GameStart;
        // The limit is 18000 frames, five minutes at 60 frames a second, for a driver that gets
        // stuck.
        if ((started && GameManagerScript::GameComplete) || frame > 300 * 60) return std::nullopt;
        return stunt_run::Autopilot(rt);
    }, &inputs);
    // Comes before the writes, so a failed attempt leaves the existing files untouched.
    ASSERT_TRUE(out.completed) << "the autopilot did not finish the level";
    ASSERT_TRUE(stunt_run::Write(kData / "stunt_level1.run", {.seed = 1, .frames = inputs}));
    ASSERT_TRUE(stunt_run::WriteScript(kData / "stunt_level1.script", {.seed = 1, .frames = inputs},
                                       out.coinsCollected + GameManagerScript::kLevelReward));
}

TEST(StuntRunTest, TheRecordedRunFinishesTheLevelFromAFreshDataFolder) {
    engine::Log::SetEcho(false);
    // The test goes on to replay the files just written, so a new recording is checked in the same
    // run.
    if (std::getenv("PEDICAB_RECORD_STUNT_RUN")) RecordWithAutopilot();
    std::string error;
    const std::optional<stunt_run::Recording> run = stunt_run::Read(kData / "stunt_level1.run", &error);
    ASSERT_TRUE(run) << error;
    // 1800 frames, or 30 seconds, so a cut-off recording fails here and not later on its outcome.
    ASSERT_GT(run->frames.size(), 60u * 30u);
    const Outcome out = Play(run->seed, [&](engine::Runtime&, int frame) -> std::optional<stunt_run::Input> {
        if (frame >= static_cast<int>(run->frames.size())) return std::nullopt;
        return run->frames[static_cast<std::size_t>(frame)];
    });
    EXPECT_TRUE(out.completed);
    EXPECT_TRUE(out.panelShown);
    EXPECT_GT(out.coinsCollected, 0);
    // The purse starts empty in a fresh folder, so it must hold exactly the coins picked up plus
    // the reward.
    EXPECT_EQ(out.coinsStored, out.coinsCollected + GameManagerScript::kLevelReward);
}

TEST(StuntRunTest, DoingNothingRunsOutTheClockAndStoresNoCoins) {
    engine::Log::SetEcho(false);
    const Outcome out = Play(1, [](engine::Runtime&, int frame) -> std::optional<stunt_run::Input> {
        // 18780 frames are 313 seconds: room for the intro of under 9 seconds and the 300 second
        // clock, with the tail still to come.
        if (frame >= 305 * 60 + 60 * 8) return std::nullopt;
        return stunt_run::Input{};
    });
    EXPECT_FALSE(out.completed);
    EXPECT_FALSE(out.panelShown);
    EXPECT_EQ(out.coinsStored, 0);
}

TEST(StuntRunFileTest, MalformedFilesAreRefusedWithAReason) {
    const auto folder = testsupport::MakeTempFolder("pedicab-stunt-file");
    // The reasons are compared word for word. In the third case the first frame line is read where
    // the seed belongs, so the word is "1" and not "seed". The last three each follow a good line
    // of 10 frames, hence the 10 in their message.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {{"", "not a stunt run"},
                 {"pedicab-stunt-run 9\nseed 1\n", "format version 9"},
                 {"pedicab-stunt-run 1\n1 0 0 0\n", "no seed"},
                 {"pedicab-stunt-run 1\nseed 1\n10 1 0 0\n5 2.5 0 0\n", "bad line after frame 10"},
                 {"pedicab-stunt-run 1\nseed 1\n10 1 0 0\n-4 1 0 0\n", "bad line after frame 10"},
                 {"pedicab-stunt-run 1\nseed 1\n10 1 0 0\nten 1 0 0\n", "bad line after frame 10"}};
    for (const auto& c : cases) {
        const auto file = folder / "run.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(stunt_run::Read(file, &error)) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
    }
    // Two equal frames and a different one take the writer through both a merged group and a group
    // of one.
    const stunt_run::Recording written{.seed = 7, .frames = {{1.0f, 0.25f, false}, {1.0f, 0.25f, false}, {-1.0f, 0.0f, true}}};
    ASSERT_TRUE(stunt_run::Write(folder / "ok.txt", written));
    const auto read = stunt_run::Read(folder / "ok.txt");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->seed, 7u);
    EXPECT_EQ(read->frames, written.frames);
    std::filesystem::remove_all(folder);
}

}  // namespace
