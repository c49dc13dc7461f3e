#include "app/Application.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "app/ScriptRunner.h"
#include "app/TreeDump.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"

namespace app {

Application::Application(CommandLineOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

int Application::Run() {
    if (options_.help) {
        out_ << HelpText();
        return 0;
    }
    if (options_.version) {
        out_ << "pedicab " << PEDICAB_VERSION << "\n";
        return 0;
    }
    // No window exists in this build yet, so every run is headless.
    options_.headless = true;

    const std::filesystem::path dataFolder = engine::DataFolder::Resolve(options_.dataDir);
    engine::Runtime runtime(engine::RuntimeOptions{.seed = options_.seed, .dataFolder = dataFolder});
    if (!runtime.HasPrefs()) {
        err_ << "pedicab: cannot use the data folder " << dataFolder << "\n";
        return 2;
    }
    content::RegisterAll(runtime);

    std::string startScene;
    if (options_.scene) {
        if (!runtime.scenes.FindDesc(*options_.scene)) {
            err_ << "pedicab: unknown scene \"" << *options_.scene << "\" (see --help)\n";
            return 2;
        }
        startScene = *options_.scene;
    } else {
        const engine::SceneDesc* first = runtime.scenes.FindDesc(0);
        startScene = first ? first->name : "";
    }
    if (startScene.empty()) {
        err_ << "pedicab: no start scene is registered\n";
        return 2;
    }
    runtime.scenes.LoadNow(startScene);

    int status = 0;
    if (options_.script) {
        ScriptRunner runner(runtime, options_.frameLength, out_, err_);
        status = runner.RunFile(*options_.script);
    }
    if (status == 0 && !runtime.QuitRequested()) status = RunFrames();
    if (options_.dumpTree) DumpTree(runtime, out_);
    return status;
}

int Application::RunFrames() {
    engine::Runtime& runtime = engine::Runtime::Current();
    const float dt = options_.frameLength;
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
