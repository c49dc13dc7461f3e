#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// Runs `work` on a thread of its own and waits for it a bounded time. Should it block on the
// FIFO at `fifo` (a fault come back), the FIFO's other ends are opened, without blocking,
// until it lets go: the test then fails instead of hanging the suite. False when it blocked.
inline bool FinishesWithoutBlocking(const std::function<void()>& work, const std::filesystem::path& fifo) {
    using Clock = std::chrono::steady_clock;
    // A writer let go by a reader that closes at once must not kill the suite.
    std::signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool finished = done;
    // Bounded too: a blocking open or read of a FIFO gives way to one of these.
    for (int round = 0; !done && round < 2000; ++round) {
        if (!fifo.empty()) {
            for (const int mode : {O_RDONLY, O_WRONLY}) {
                const int fd = ::open(fifo.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done) worker.join();
    else worker.detach();  // still stuck after all that: better a leaked thread than a hung suite
    return finished;
}

}  // namespace testsupport
