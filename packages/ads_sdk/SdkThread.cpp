#include "packages/ads_sdk/SdkThread.h"

#include <algorithm>

namespace packages::ads_sdk {

SdkThread& SdkThread::Get() {
    static SdkThread thread;
    return thread;
}

SdkThread::SdkThread() : worker_([this] { Run(); }) {}

SdkThread::~SdkThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Whatever is still pending at exit is dropped, as an SDK's queue is when the app dies.
        tasks_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void SdkThread::Post(std::function<void()> task, int delayMs) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        tasks_.push_back(Task{NowLocked() + std::chrono::milliseconds(std::max(delayMs, 0)), nextOrder_++,
                              std::move(task)});
    }
    wake_.notify_all();
}

void SdkThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    // On a stopped clock a task that is not due yet would never come: wait only for the due ones.
    idle_.wait(lock, [this] { return stop_ || (!running_ && (tasks_.empty() || (stoppedClock_ && NothingDueLocked()))); });
}

SdkThread::Clock::time_point SdkThread::Now() {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

SdkThread::Clock::time_point SdkThread::NowLocked() const { return stoppedClock_ ? stoppedAt_ : Clock::now(); }

bool SdkThread::NothingDueLocked() const {
    const Clock::time_point now = NowLocked();
    return std::none_of(tasks_.begin(), tasks_.end(), [now](const Task& t) { return t.due <= now; });
}

void SdkThread::SetStoppedClock(bool stopped) {
    {
        std::lock_guard lock(mutex_);
        if (stopped && !stoppedClock_) stoppedAt_ = Clock::now();
        stoppedClock_ = stopped;
    }
    wake_.notify_all();
}

void SdkThread::Advance(std::chrono::milliseconds by) {
    {
        std::lock_guard lock(mutex_);
        if (stoppedClock_) stoppedAt_ += std::max(by, std::chrono::milliseconds(0));
    }
    wake_.notify_all();
}

void SdkThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            continue;
        }
        auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > NowLocked()) {
            if (stoppedClock_) {
                // Nothing runs until the clock is moved; whoever waits for the due ones may go on.
                idle_.notify_all();
                wake_.wait(lock);
            } else {
                const auto due = next->due;
                wake_.wait_until(lock, due);
            }
            continue;
        }
        std::function<void()> run = std::move(next->run);
        tasks_.erase(next);
        running_ = true;
        lock.unlock();
        run();
        lock.lock();
        running_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace packages::ads_sdk
