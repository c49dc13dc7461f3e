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
        tasks_.push_back(Task{std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(delayMs, 0)),
                              nextOrder_++, std::move(task)});
    }
    wake_.notify_all();
}

void SdkThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (tasks_.empty() && !running_); });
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
        if (next->due > std::chrono::steady_clock::now()) {
            const auto due = next->due;
            wake_.wait_until(lock, due);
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
