#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace app {
namespace {

std::atomic<int> gSignal{0};

extern "C" void OnQuitSignal(int signal) { gSignal.store(signal); }

// Turns an arrived signal into a quit at the end of the frame it came in.
class SignalWatch final : public engine::RuntimeSystem {
public:
    explicit SignalWatch(engine::Runtime& runtime) : runtime_(runtime) {}
    void OnFrameEnd() override {
        const int signal = gSignal.load();
        if (signal == 0 || runtime_.QuitRequested()) return;
        engine::Log::Info("app", std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + " received; ending the run");
        runtime_.RequestQuit();
    }

private:
    engine::Runtime& runtime_;
};

}  // namespace

void QuitSignals::Install() {
    // SDL would otherwise turn them into its own quit event once its video starts, and only for a window.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void QuitSignals::Watch(engine::Runtime& runtime) { runtime.System<SignalWatch>(); }

int QuitSignals::Received() { return gSignal.load(); }

void QuitSignals::Reset() { gSignal.store(0); }

}  // namespace app
