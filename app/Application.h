#pragma once

#include <iosfwd>
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class InputPlayer;
class Runtime;
}  // namespace engine

namespace app {

class Presentation;

// The program: sets up the runtime and content, then plays frames, a script or the demo.
class Application {
public:
    Application(CommandLineOptions options, std::ostream& out, std::ostream& err);
    ~Application();
    // Runs to the end; the process exit status.
    int Run();

private:
    int RunFrames();
    int RunReplay(engine::InputPlayer& player);
    int RunWindowed();
    void RideDemo(engine::Runtime& runtime, float dt);
    int RunAutopilot(engine::Runtime& runtime, float dt);
    bool TakeScreenshot(const std::filesystem::path& file);
    CommandLineOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Presentation> presentation_;
};

// Parses the arguments and runs the program; the process exit status.
int Main(int argc, char** argv);

}  // namespace app
