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
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/MainMenuScript.h"
#include "game/ride/GamePlayScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::Button* RideButton(engine::Runtime& runtime) {
    for (engine::SceneObject* o : runtime.FindByPath("VehicleScreen/Environment/Ride"))
        if (auto* b = o->GetComponent<engine::Button>()) return b;
    return nullptr;
}

// From the tap on RIDE, the day city chosen, to the first frame of the ride: the scene
// loader's load of the city, the city's load of the ride scene on top, the ride's start.
void MenuToRide(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto data = std::filesystem::temp_directory_path() / ("pedicab-menubench-" + std::to_string(::getpid()));
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::create_directories(data);
        auto runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataFolder = data});
        content::RegisterAll(*runtime);
        runtime->Prefs().SetInt("PrivacyPolicy", 1);
        runtime->scenes.LoadNow("_MainMenu");
        runtime->Frame(kFrame);
        // The way a player comes to the button: the vehicle screen and its day or night step.
        game::MainMenuScript::_instance->CarSelection();
        for (engine::SceneObject* o : runtime->FindByPath("VehicleScreen/Environment")) o->SetActive(true);
        runtime->Frame(kFrame);
        engine::Button* ride = RideButton(*runtime);
        if (!ride || !ride->IsInteractable()) {
            state.SkipWithError("no RIDE button to tap");
            break;
        }
        state.ResumeTiming();

        ride->Click();
        frames = 0;
        while (!(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()) && frames < 120) {
            runtime->Frame(kFrame);
            ++frames;
        }
        runtime->Frame(kFrame);  // the ride's first frame

        state.PauseTiming();
        const bool started = game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        if (!started) {
            state.SkipWithError("the ride never started");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(MenuToRide)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
