#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "packages/stunt_physics/StuntCarInput.h"
#include "tests/packages/stunt_physics/StuntTrack.h"

namespace stunttest {
namespace {

// A run over the jump track, driven by the player's own input component from the keyboard, recorded and
// then replayed in fresh runtimes on fresh data folders.
class StuntReplayTest : public StuntFixture {
protected:
    // The track and a car on the run-up, with the player's input on it.
    void BuildScene() {
        BuildJumpTrack();
        AddCar(Vec3(0.0f, 0.0f, -30.0f));
        car->Object().AddComponent<packages::stunt_physics::StuntCarInput>();
    }
    // A runtime of its own on an empty data folder, as a new process would have.
    void FreshRuntime(std::uint64_t seed) {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
        dataFolder = testsupport::MakeTempFolder("pedicab-replay");
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.seed = seed, .dataFolder = dataFolder});
    }
    struct End {
        Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float speed = 0.0f;
        std::uint32_t draw = 0;  // the next random draw: the seed went along
    };
    End EndState() {
        return {Position(), car->Object().transform.Rotation(), car->ForwardSpeed(), Rt().random.NextU32()};
    }
};

TEST_F(StuntReplayTest, ARecordedRunReplaysToTheSameEndTwiceInARowFromFreshDataFolders) {
    const std::filesystem::path file = testsupport::MakeTempFolder("pedicab-recording") / "jump.pcrec";
    End recorded;
    {
        FreshRuntime(1234);
        BuildScene();
        engine::InputRecorder recorder(Rt().input, 1234, "StuntTrack");
        engine::Input& keys = Rt().input;
        // The way a player drives it: keys pressed and let go between frames, a window's uneven
        // frames, a steering dab on the run-up, full throttle over the jump, then braking, a turn and the handbrake.
        const auto play = [&](int frames, float dt) { Frames(frames, dt); };
        play(30, 1.0f / 60.0f);
        keys.PressKey("w");
        play(45, 1.0f / 50.0f);
        play(40, 1.0f / 45.0f);
        keys.PressKey("d");
        play(6, 1.0f / 60.0f);
        keys.ReleaseKey("d");
        keys.PressKey("a");
        play(7, 1.0f / 60.0f);
        keys.ReleaseKey("a");
        play(330, 1.0f / 60.0f);
        keys.ReleaseKey("w");
        keys.PressKey("s");
        play(70, 1.0f / 60.0f);
        keys.ReleaseKey("s");
        keys.PressKey("left");
        play(14, 1.0f / 60.0f);
        keys.ReleaseKey("left");
        keys.PressKey("space");
        play(60, 1.0f / 60.0f);
        keys.ReleaseKey("space");
        play(30, 1.0f / 60.0f);
        recorder.Stop();
        recorded = EndState();
        // It was a real run: over the gap, on the deck, turned off to the left at the end.
        ASSERT_GT(recorded.position.z, track::kLandingEnd);
        ASSERT_GT(recorded.position.y, -1.0f);
        ASSERT_LT(recorded.position.x, -0.5f);
        ASSERT_TRUE(recorder.Run().Save(file));
    }
    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE(replay);
        std::optional<engine::InputRecording> run = engine::InputRecording::Load(file);
        ASSERT_TRUE(run);
        FreshRuntime(run->seed);
        BuildScene();
        engine::InputPlayer player(Rt().input, std::move(*run));
        while (!player.Finished()) Rt().Frame(player.NextFrameSeconds());
        const End played = EndState();
        EXPECT_LT(glm::distance(played.position, recorded.position), 1e-4f);
        EXPECT_GT(std::abs(glm::dot(played.rotation, recorded.rotation)), 1.0f - 1e-6f);
        EXPECT_NEAR(played.speed, recorded.speed, 1e-4f);
        EXPECT_EQ(played.draw, recorded.draw);
    }
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(StuntReplayTest, WithoutTheRecordingsFrameLengthsTheRunComesOutElsewhere) {
    // The frame lengths are part of the run: played at a fixed 1/60 s the same input ends elsewhere,
    // which is why the replay keeps them.
    FreshRuntime(1);
    BuildScene();
    engine::InputRecording run;
    {
        engine::InputRecorder recorder(Rt().input, 1, "StuntTrack");
        Rt().input.PressKey("w");
        Frames(120, 1.0f / 30.0f);
        run = recorder.Run();
    }
    const Vec3 recorded = Position();
    FreshRuntime(1);
    BuildScene();
    engine::InputPlayer player(Rt().input, run);
    while (!player.Finished()) Rt().Frame(1.0f / 60.0f);
    EXPECT_GT(glm::distance(Position(), recorded), 1.0f);
}

}  // namespace
}  // namespace stunttest
