#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/Autopilot.h"
#include "app/Presentation.h"
#include "app/ScriptRunner.h"
#include "app/TreeDump.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Links.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"

namespace app {

Application::Application(CommandLineOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Application::~Application() = default;

int Application::Run() {
    if (options_.help) {
        out_ << HelpText();
        return 0;
    }
    if (options_.version) {
        out_ << "pedicab " << PEDICAB_VERSION << "\n";
        return 0;
    }

    const std::filesystem::path dataFolder = engine::DataFolder::Resolve(options_.dataDir);
    engine::Runtime runtime(engine::RuntimeOptions{.seed = options_.seed, .dataFolder = dataFolder});
    if (!runtime.HasPrefs()) {
        err_ << "pedicab: cannot use the data folder " << dataFolder << "\n";
        return 2;
    }
    content::RegisterAll(runtime);

    std::string startScene;
    if (options_.autopilot) {
        // Career, as chosen in the menu, in the day city unless a scene is named.
        engine::Prefs().SetInt("Mode", 1);
        if (!options_.scene) options_.scene = "CityDay";
    }
    if (options_.scene) {
        if (!runtime.scenes.FindDesc(*options_.scene)) {
            err_ << "pedicab: unknown scene \"" << *options_.scene << "\" (see --help)\n";
            return 2;
        }
        startScene = *options_.scene;
    } else if (const engine::SceneDesc* first = runtime.scenes.FindDesc(0)) {
        startScene = first->name;
    }
    if (startScene.empty()) {
        err_ << "pedicab: no start scene is registered\n";
        return 2;
    }

    if (!options_.headless) {
        presentation_ = Presentation::Open(runtime, false, options_.windowWidth, options_.windowHeight);
        if (presentation_) {
            runtime.System<engine::AudioSystem>().SetOutput(engine::SdlAudioOutput::OpenOrNull());
            engine::Links::SetOpener(&engine::Links::OpenWithSystemBrowser);
        } else {
            engine::Log::Error("app", "no window could be opened; running headless");
            options_.headless = true;
        }
    }
    runtime.scenes.LoadNow(startScene);

    int status = 0;
    if (options_.script) {
        ScriptRunner runner(runtime, options_.frameLength, out_, err_);
        runner.screenshot = [this](const std::filesystem::path& file) { return TakeScreenshot(file); };
        status = runner.RunFile(*options_.script);
    }
    if (status == 0 && !runtime.QuitRequested()) status = options_.headless ? RunFrames() : RunWindowed();
    if (status == 0 && options_.screenshot && !TakeScreenshot(*options_.screenshot)) {
        err_ << "pedicab: could not write the screenshot " << *options_.screenshot << "\n";
        status = 1;
    }
    if (options_.dumpTree) DumpTree(runtime, out_);
    // What draws the runtime goes before it.
    presentation_.reset();
    engine::Links::SetOpener({});
    return status;
}

bool Application::TakeScreenshot(const std::filesystem::path& file) {
    if (!presentation_) presentation_ = Presentation::Open(engine::Runtime::Current(), true, options_.windowWidth, options_.windowHeight);
    return presentation_ && presentation_->Screenshot(file);
}

int Application::RunFrames() {
    engine::Runtime& runtime = engine::Runtime::Current();
    const float dt = options_.frameLength;
    if (options_.autopilot) return RunAutopilot(runtime, dt);
    if (options_.demo && !options_.frames) options_.frames = 600;
    if (!options_.frames && options_.script) return 0;
    if (!options_.frames) {
        // Real-time headless play until asked to quit.
        auto next = std::chrono::steady_clock::now();
        while (!runtime.QuitRequested()) {
            runtime.Frame(dt);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(dt));
            std::this_thread::sleep_until(next);
        }
        return 0;
    }
    for (int i = 0; i < *options_.frames && !runtime.QuitRequested(); ++i) runtime.Frame(dt);
    if (options_.demo) {
        const engine::Scene* active = runtime.scenes.ActiveScene();
        out_ << "demo: " << *options_.frames << " frames, " << runtime.clock.time << " s of game time, scene \""
             << (active ? active->Name() : std::string("none")) << "\"\n";
        RideDemo(runtime, dt);
    }
    return 0;
}

int Application::RunAutopilot(engine::Runtime& runtime, float dt) {
    // Headless and unbounded it would never end, so it stops after three deliveries.
    if (!options_.frames && !options_.deliveries) options_.deliveries = 3;
    Autopilot pilot(runtime, out_);
    const double startTime = runtime.clock.time;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; (!options_.frames || i < *options_.frames) && !runtime.QuitRequested(); ++i) {
        if (options_.deliveries && pilot.Deliveries() >= *options_.deliveries) break;
        // A mission or a driving test ends the run once it is passed.
        if (pilot.LevelsPassed() > 0) break;
        pilot.Step(dt);
        runtime.Frame(dt);
    }
    pilot.Release();
    const double game = runtime.clock.time - startTime;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (pilot.LevelsPassed() > 0) out_ << "autopilot: passed";
    else out_ << "autopilot: " << pilot.Deliveries() << " deliveries";
    out_ << " in " << static_cast<int>(game)
         << " s of game time, " << static_cast<int>(game / std::max(wall, 1e-6)) << " game seconds per wall second\n";
    if (pilot.LevelsPassed() == 0 && options_.deliveries && pilot.Deliveries() < *options_.deliveries) {
        err_ << "autopilot: only " << pilot.Deliveries() << " of " << *options_.deliveries << " deliveries\n";
        return 1;
    }
    return 0;
}

void Application::RideDemo(engine::Runtime& runtime, float dt) {
    // A free ride up the street of the day city, pedalled through the same axis a player uses.
    runtime.scenes.Load("CityDay");
    for (int i = 0; i < 120; ++i) runtime.Frame(dt);
    engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    if (!taxi) {
        err_ << "demo: the ride did not start\n";
        return;
    }
    const engine::Vec3 start = taxi->transform.Position();
    runtime.input.SetVirtualAxis("Vertical", 1.0f);
    for (int i = 0; i < 600 && !runtime.QuitRequested(); ++i) runtime.Frame(dt);
    runtime.input.ClearVirtualAxis("Vertical");
    const float ridden = glm::distance(start, taxi->transform.Position());
    const auto* controller = game::SpawnHandler::_carcontroller.Get();
    out_ << "demo: rode " << static_cast<int>(ridden) << " m through \"CityDay\" in 10 s"
         << (controller ? ", speed " + std::to_string(static_cast<int>(controller->Speed())) : std::string()) << "\n";
}

int Application::RunWindowed() {
    engine::Runtime& runtime = engine::Runtime::Current();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    std::unique_ptr<Autopilot> pilot;
    if (options_.autopilot) pilot = std::make_unique<Autopilot>(runtime, out_);
    while (!runtime.QuitRequested() && (!options_.frames || frames < *options_.frames)) {
        presentation_->Pump();
        if (runtime.QuitRequested()) break;
        const auto now = Clock::now();
        // A long stall (a window drag, a breakpoint) counts as one slow frame, not a jump.
        const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
        last = now;
        if (pilot) pilot->Step(dt);
        runtime.Frame(dt);
        presentation_->Present();
        ++frames;
    }
    return 0;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.Ok()) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    Application application(parsed.options, std::cout, std::cerr);
    return application.Run();
}

}  // namespace app
