#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Runtime.h"

namespace testsupport {

// Runs frames (and lets the clock pass) until `done` holds, for at most `wallSeconds` of real
// time; a guard against a hung download, not a measure of speed. True when it held.
inline bool FramesUntil(engine::Runtime& runtime, const std::function<bool()>& done, double wallSeconds = 15.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        runtime.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testsupport
