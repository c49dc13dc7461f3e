/*
 * Gives each test a runtime on a data folder of its own. SetUp makes the folder before the runtime
 * that uses it, and TearDown destroys the runtime before removing the folder.
 */
#include "tests/support/RuntimeFixture.h"

#include <atomic>
#include <cmath>
#include <random>
#include <unistd.h>

#include "engine/core/Log.h"

namespace testsupport {

std::filesystem::path MakeTempFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path;
}

void RuntimeFixture::SetUp() {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    dataFolder = MakeTempFolder("pedicab-test");
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.seed = 1, .dataFolder = dataFolder});
}

void RuntimeFixture::TearDown() {
    runtime.reset();
    // With an error code given, a folder that can't be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataFolder, ec);
}

void RuntimeFixture::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) runtime->Frame(dt);
}

void RuntimeFixture::RunSeconds(float seconds, float dt) {
    // Rounded, as the float division may land just under a whole number: 0.5 s at 1/60 gives 30
    // frames.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    Frames(frames, dt);
}

void RuntimeFixture::Restart() {
    // Reset first: assignment alone would build the new runtime while the old one still held the
    // folder.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.seed = 1, .dataFolder = dataFolder});
}

}  // namespace testsupport
