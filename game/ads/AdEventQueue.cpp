#include "game/ads/AdEventQueue.h"

#include <mutex>
#include <thread>
#include <vector>

namespace game {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
    std::thread::id mainThread;
    bool mainKnown = false;
};

// Never destroyed: the SDK's thread may post while the process winds down.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

void AdEventQueue::Post(std::function<void()> call) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.calls.push_back(std::move(call));
}

void AdEventQueue::Drain() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(q.mutex);
        calls.swap(q.calls);
    }
    // Outside the lock: a handler may queue more, which waits for the next frame.
    for (auto& call : calls) call();
}

std::size_t AdEventQueue::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.calls.size();
}

void AdEventQueue::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.calls.clear();
}

bool AdEventQueue::OnMainThread() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.mainKnown && q.mainThread == std::this_thread::get_id();
}

AdEventPump::AdEventPump() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.mainThread = std::this_thread::get_id();
    q.mainKnown = true;
}

}  // namespace game
