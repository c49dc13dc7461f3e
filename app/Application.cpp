#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/Autopilot.h"
#include "app/MenuPilot.h"
#include "app/QuitSignals.h"
#include "app/Presentation.h"
#include "app/ScriptRunner.h"
#include "app/TreeDump.h"
#include "app/WorldHash.h"
#include "app/VehicleInfoCommand.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputRecording.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Links.h"
#include "engine/platform/PreferenceStore.h"
#include "game/frontend/QualitySteps.h"
#include "game/ride/GamePlayScript.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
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
    // A look at a record file needs no runtime, data folder or log.
    if (options_.vehicleInfo) return PrintVehicleInfo(*options_.vehicleInfo, out_, err_);

    const std::filesystem::path dataFolder = engine::DataFolder::Resolve(options_.dataDir);
    engine::Runtime runtime(engine::RuntimeOptions{.seed = options_.seed, .dataFolder = dataFolder});
    if (!runtime.HasPrefs()) {
        err_ << "pedicab: cannot use the data folder " << dataFolder << "\n";
        return 2;
    }
    content::RegisterAll(runtime);
    QuitSignals::Watch(runtime);
    engine::Log::Info("app", std::string("pedicab ") + PEDICAB_VERSION);
    // The autopilot's and the demo's reports are the run's output; their log stays in the file.
    if (options_.autopilot || options_.demo) engine::Log::SetEcho(false);
    // Every scene of the run starts at the quality the player chose last time.
    game::ApplyStoredQuality();
    // Pointer and keys reach the interface in every run, not only once something is drawn.
    runtime.System<engine::UiSystem>();
    // A headless run draws at the window size it was given; an open window reports its own.
    engine::Screen::SetSize({options_.windowWidth, options_.windowHeight});
    engine::Screen::SetSimulatedInsets(options_.safeArea.value_or(engine::ScreenInsets{}));

    std::optional<engine::InputRecording> replay;
    if (options_.replay) {
        // A recording that cannot be played has said why in the log.
        replay = engine::InputRecording::Load(*options_.replay);
        if (!replay) return 2;
        if (!runtime.scenes.FindDesc(replay->scene)) {
            err_ << "pedicab: the recording " << *options_.replay << " starts in the scene \"" << replay->scene
                 << "\", which this build does not have\n";
            return 2;
        }
    }

    std::string startScene;
    if (options_.autopilot && options_.scene) {
        // Straight into a named scene, past the menus: the mode the menus would have stored.
        const bool free = options_.mode && options_.mode->kind == PilotMode::Kind::Free;
        engine::Prefs().SetInt("Mode", free ? 0 : 1);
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
    if (replay) startScene = replay->scene;
    if (startScene.empty()) {
        err_ << "pedicab: no start scene is registered\n";
        return 2;
    }

    if (!options_.headless) {
        presentation_ = Presentation::Open(runtime, false, options_.windowWidth, options_.windowHeight);
        if (presentation_) {
            runtime.System<engine::AudioSystem>().SetOutput(engine::SdlAudioOutput::OpenOrNull());
            // Only a window someone looks at opens links; a run without a display starts no browser.
            if (presentation_->OnDisplay()) engine::Links::SetLauncher(&engine::Links::SpawnDetached);
        } else {
            engine::Log::Error("app", "no window could be opened; running headless");
            options_.headless = true;
        }
    }
    // A recorded run and its replay start their random sequence at the same point.
    if (replay || options_.record) runtime.random.Seed(replay ? replay->seed : options_.seed);
    runtime.scenes.LoadNow(startScene);
    std::unique_ptr<engine::InputRecorder> recorder;
    if (options_.record) recorder = std::make_unique<engine::InputRecorder>(runtime.input, options_.seed, startScene);

    int status = 0;
    if (replay) {
        engine::InputPlayer player(runtime.input, std::move(*replay));
        status = RunReplay(player);
    }
    if (status == 0 && options_.script) {
        ScriptRunner runner(runtime, options_.frameLength, out_, err_);
        runner.screenshot = [this](const std::filesystem::path& file) { return TakeScreenshot(file); };
        status = runner.RunFile(*options_.script);
    }
    // A headless replay ends with the recording, unless it was asked for more frames.
    const bool replayDone = options_.replay && options_.headless && !options_.frames;
    if (status == 0 && !runtime.QuitRequested() && !replayDone) status = options_.headless ? RunFrames() : RunWindowed();
    if (recorder) {
        recorder->Stop();
        if (recorder->Run().Save(*options_.record)) {
            out_ << "record: " << recorder->FrameCount() << " frames into " << options_.record->string() << ", world "
                 << WorldHashText(runtime) << "\n";
        } else {
            err_ << "pedicab: could not write the recording " << *options_.record << "\n";
            if (status == 0) status = 1;
        }
    }
    if (status == 0 && options_.screenshot && !TakeScreenshot(*options_.screenshot)) {
        err_ << "pedicab: could not write the screenshot " << *options_.screenshot << "\n";
        status = 1;
    }
    if (options_.dumpTree) DumpTree(runtime, out_);
    if (QuitSignals::Received()) status = QuitSignals::ExitStatus();
    // What draws the runtime goes before it.
    presentation_.reset();
    engine::Links::SetLauncher({});
    return status;
}

bool Application::TakeScreenshot(const std::filesystem::path& file) {
    if (!presentation_) presentation_ = Presentation::Open(engine::Runtime::Current(), true, options_.windowWidth, options_.windowHeight);
    return presentation_ && presentation_->Screenshot(file);
}

int Application::RunReplay(engine::InputPlayer& player) {
    engine::Runtime& runtime = engine::Runtime::Current();
    const bool windowed = presentation_ && !options_.headless;
    const double startTime = runtime.clock.time;
    auto next = std::chrono::steady_clock::now();
    while (!player.Finished() && !runtime.QuitRequested()) {
        // Each frame as long as it was when recorded, so the run repeats step for step.
        const float dt = player.NextFrameSeconds();
        if (windowed) presentation_->Pump();
        runtime.Frame(dt);
        if (windowed) {
            presentation_->Present();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(dt));
            std::this_thread::sleep_until(next);
        }
    }
    // What the run still held at its end is let go of before anything else drives.
    player.Release();
    out_ << "replay: " << player.FramesPlayed() << " of " << player.Run().frames.size() << " frames, "
         << runtime.clock.time - startTime << " s of game time, world " << WorldHashText(runtime) << "\n";
    return 0;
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
    const PilotMode mode = options_.mode.value_or(PilotMode{});
    // Headless and unbounded it would never end: three deliveries, or a minute of free riding.
    if (!options_.frames && !options_.deliveries && mode.kind == PilotMode::Kind::Career) options_.deliveries = 3;
    constexpr double kFreeRideSeconds = 60.0;
    constexpr double kMenuSeconds = 120.0;   // game seconds the menus may take before it gives up
    constexpr double kLevelSeconds = 900.0;  // game seconds a mission or test may take, retries and all
    MenuPilot menu(runtime, out_, mode);
    Autopilot pilot(runtime, out_);
    const double startTime = runtime.clock.time;
    std::optional<double> rideStart;
    engine::Vec3 rideFrom(0.0f);
    const auto wallStart = std::chrono::steady_clock::now();
    int status = 0;
    for (int i = 0; (!options_.frames || i < *options_.frames) && !runtime.QuitRequested(); ++i) {
        const bool career = menu.Mode().kind == PilotMode::Kind::Career;
        if (!career) options_.deliveries.reset();
        if (options_.deliveries && pilot.Deliveries() >= *options_.deliveries) break;
        // A mission or a driving test ends the run once it is passed.
        if (pilot.LevelsPassed() > 0) break;
        const bool riding = game::GamePlayScript::_instance && game::SpawnHandler::Selected_Taxi;
        if (riding && !rideStart) {
            rideStart = runtime.clock.time;
            rideFrom = game::SpawnHandler::Selected_Taxi->transform.Position();
        }
        const bool free = menu.Mode().kind == PilotMode::Kind::Free;
        if (free && !options_.frames && rideStart && runtime.clock.time - *rideStart >= kFreeRideSeconds) break;
        if (!career && !free && !options_.frames && rideStart && runtime.clock.time - *rideStart >= kLevelSeconds) {
            err_ << "autopilot: the level was not passed in " << static_cast<int>(kLevelSeconds) << " s\n";
            status = 1;
            break;
        }
        if (menu.Stuck() || (!rideStart && runtime.clock.time - startTime > kMenuSeconds)) {
            err_ << "autopilot: the menus did not lead into a ride\n";
            status = 1;
            break;
        }
        if (riding) pilot.Step(dt);
        else menu.Step(dt);
        runtime.Frame(dt);
    }
    pilot.Release();
    const double game = runtime.clock.time - startTime;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (menu.Mode().kind == PilotMode::Kind::Free && rideStart && game::SpawnHandler::Selected_Taxi) {
        const float ridden = glm::distance(rideFrom, game::SpawnHandler::Selected_Taxi->transform.Position());
        out_ << "autopilot: rode " << static_cast<int>(runtime.clock.time - *rideStart) << " s, ending "
             << static_cast<int>(ridden) << " m from the start\n";
    }
    if (pilot.LevelsPassed() > 0) out_ << "autopilot: passed";
    else out_ << "autopilot: " << pilot.Deliveries() << " deliveries";
    out_ << " in " << static_cast<int>(game) << " s of game time, " << static_cast<int>(game / std::max(wall, 1e-6))
         << " game seconds per wall second\n";
    if (status == 0 && pilot.LevelsPassed() == 0 && options_.deliveries && pilot.Deliveries() < *options_.deliveries) {
        err_ << "autopilot: only " << pilot.Deliveries() << " of " << *options_.deliveries << " deliveries\n";
        status = 1;
    }
    return status;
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
    std::unique_ptr<MenuPilot> menu;
    if (options_.autopilot) {
        pilot = std::make_unique<Autopilot>(runtime, out_);
        menu = std::make_unique<MenuPilot>(runtime, out_, options_.mode.value_or(PilotMode{}));
    }
    while (!runtime.QuitRequested() && (!options_.frames || frames < *options_.frames)) {
        presentation_->Pump();
        if (runtime.QuitRequested()) break;
        if (presentation_->Paused()) {
            // In the background nothing runs or draws; the time away is not a frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        const auto now = Clock::now();
        // A long stall (a window drag, a breakpoint) counts as one slow frame, not a jump.
        const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
        last = now;
        if (pilot) {
            if (game::GamePlayScript::_instance) pilot->Step(dt);
            else menu->Step(dt);
        }
        runtime.Frame(dt);
        presentation_->Present();
        ++frames;
    }
    return 0;
}

int Main(int argc, char** argv) {
    QuitSignals::Install();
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
