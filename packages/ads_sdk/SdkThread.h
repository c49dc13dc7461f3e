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
    static SdkThread& Get();
    ~SdkThread();

    // Runs `task` on the worker `delayMs` milliseconds from now; equal times keep their order.
    void Post(std::function<void()> task, int delayMs = 0);
    // Blocks until every task posted so far has run.
    void WaitIdle();

private:
    SdkThread();
    void Run();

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
    std::thread worker_;
};

}  // namespace packages::ads_sdk
