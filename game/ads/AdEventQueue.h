#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/Runtime.h"

namespace game {

// SDK events on their way from the SDK's thread to the frame loop: posted from any
// thread, run on the main thread at the start of the next frame.
class AdEventQueue {
public:
    // Queues `call`; safe from any thread.
    static void Post(std::function<void()> call);
    // Runs what has arrived, oldest first, on the calling (main) thread.
    static void Drain();
    static std::size_t Pending();
    // Drops what is queued (a run that starts over).
    static void Clear();
    // True on the thread that runs the frame loop (the one that made the pump).
    static bool OnMainThread();
};

// Drains the ad event queue after input is read, before any behaviour of the frame runs.
class AdEventPump : public engine::RuntimeSystem {
public:
    AdEventPump();
    void OnInput() override { AdEventQueue::Drain(); }
};

}  // namespace game
