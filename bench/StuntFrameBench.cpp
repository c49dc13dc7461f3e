// One headless frame of the stunt level while the vehicle drives down the track.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLastStretch = 90.0f;  // metres along the track: the run-up and the climb, round again

// Pedals, steers back to the middle of the road, and starts a new lap at the start past the
// climb, with the clock full again, so that the level runs however many frames are asked for.
// True when a lap ended.
bool Drive(engine::Runtime& runtime) {
    engine::SceneObject* car = game::VehicleManagerScript::SelectedCar.Get();
    if (!car) return false;
    const bool lap = car->transform.Position().z > kLastStretch;
    if (lap) {
        game::VehicleManagerScript::lastpointPosition = game::VehicleManagerScript::instance->carStartPos;
        game::VehicleManagerScript::instance->ResetVehicle();
        game::GameManagerScript::currentTime = game::GameManagerScript::kLevelSeconds;
    }
    const float yaw = engine::DeltaAngle(0.0f, car->transform.EulerAngles().y);
    runtime.input.SetVirtualAxis("Vertical", 1.0f);
    runtime.input.SetVirtualAxis("Horizontal", -car->transform.Position().x * 0.35f - yaw * 0.05f);
    return lap;
}

void StuntFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto data = std::filesystem::temp_directory_path() / ("pedicab-stuntframe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    {
        engine::Runtime runtime(engine::RuntimeOptions{.dataFolder = data});
        content::RegisterAll(runtime);
        runtime.scenes.LoadNow("StuntLevel");
        // The level's class-wide flags outlive a run: wait for this level's own start.
        auto started = [] {
            const game::GameManagerScript* level = game::GameManagerScript::instance.Get();
            return level && level->Started() && game::GameManagerScript::GameStart;
        };
        for (int i = 0; i < 60 * 12 && !started(); ++i) runtime.Frame(kFrame);
        for (int i = 0; i < 120; ++i) {  // up to speed
            Drive(runtime);
            runtime.Frame(kFrame);
        }
        engine::SceneObject* car = game::VehicleManagerScript::SelectedCar.Get();
        if (!started() || !car) {
            state.SkipWithError(("the stunt level did not start: " + std::to_string(runtime.clock.frameCount) + " frames, scene " +
                                 (runtime.scenes.IsLoaded("StuntLevel") ? "loaded" : "not loaded")).c_str());
            return;
        }
        const std::uint64_t startFrame = runtime.clock.frameCount;
        int laps = 0;
        for (auto _ : state) {
            laps += Drive(runtime) ? 1 : 0;
            runtime.Frame(kFrame);
        }
        const auto frames = runtime.clock.frameCount - startFrame;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["laps"] = laps;
        if (frames != static_cast<std::uint64_t>(state.iterations()) || game::GameManagerScript::GameComplete ||
            (frames > 60 * 30 && laps == 0))
            state.SkipWithError(("the level stopped running: " + std::to_string(frames) + " frames for " +
                                 std::to_string(state.iterations()) + " iterations").c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

BENCHMARK(StuntFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
