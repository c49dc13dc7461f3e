#pragma once

namespace engine {
class Runtime;
}

namespace app {

// Ctrl+C (SIGINT) and SIGTERM end a run the way closing the window does: the runtime is asked
// to quit at the end of the frame, so the store is saved and the log closed on the way out.
class QuitSignals {
public:
    // Catches both signals for the rest of the process (the window's SDL leaves them to us).
    static void Install();
    // Watches for them in `runtime`'s frames until it ends.
    static void Watch(engine::Runtime& runtime);
    // The signal that arrived, or 0.
    static int Received();
    // The exit status for it: 128 + the signal (130 for SIGINT, 143 for SIGTERM).
    static int ExitStatus() { return Received() ? 128 + Received() : 0; }
    // Forgets an arrived signal (tests).
    static void Reset();
};

}  // namespace app
