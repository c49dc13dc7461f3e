#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace packages::ads_sdk {

// The SDK's own worker: loads finish and events fire here, as a real SDK's do on its
// threads. Inside this package only.
class SdkThread {
public:
    using Clock = std::chrono::steady_clock;

    static SdkThread& Get();
    ~SdkThread();

    // Runs `task` on the worker `delayMs` milliseconds from now; equal times keep their order.
    void Post(std::function<void()> task, int delayMs = 0);
    // Blocks until every task posted so far has run; on a stopped clock, every task due by now.
    void WaitIdle();

    // The SDK's time: the steady clock, or the stopped clock while it is on.
    Clock::time_point Now();
    // Stops the SDK's time where it is (true) so that only Advance() moves it, or lets it run again.
    void SetStoppedClock(bool stopped);
    // Moves the stopped clock on; the tasks that fall due run.
    void Advance(std::chrono::milliseconds by);

private:
    SdkThread();
    void Run();
    Clock::time_point NowLocked() const;
    bool NothingDueLocked() const;

    struct Task {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        std::function<void()> run;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Task> tasks_;
    std::uint64_t nextOrder_ = 0;
    bool running_ = false;  // a task is executing
    bool stop_ = false;
    bool stoppedClock_ = false;
    Clock::time_point stoppedAt_{};
    std::thread worker_;
};

}  // namespace packages::ads_sdk
