#pragma once

namespace engine {

// Application-level calls game code makes on the platform.
class AppControl {
public:
    // Asks the current runtime to end after this frame, with one log line; without a runtime only the line is written.
    static void Quit();
};

}  // namespace engine
