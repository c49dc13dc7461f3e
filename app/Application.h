#pragma once

#include <iosfwd>

#include "app/CommandLine.h"

namespace app {

// The program: sets up the runtime and content, then plays frames, a script or the demo.
class Application {
public:
    Application(CommandLineOptions options, std::ostream& out, std::ostream& err);
    // Runs to the end; the process exit status.
    int Run();

private:
    int RunFrames();
    CommandLineOptions options_;
    std::ostream& out_;
    std::ostream& err_;
};

// Parses the arguments and runs the program; the process exit status.
int Main(int argc, char** argv);

}  // namespace app
