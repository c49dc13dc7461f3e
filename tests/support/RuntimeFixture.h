#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"

namespace testsupport {

// A headless runtime on a fresh temporary data folder, removed afterwards.
class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `count` frames of `dt` real seconds each.
    void Frames(int count, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f);
    // Ends this runtime and starts a new one on the same data folder.
    void Restart();

    engine::Runtime& Rt() { return *runtime; }

    std::filesystem::path dataFolder;
    std::unique_ptr<engine::Runtime> runtime;
};

// A unique empty folder under the system's temporary folder.
std::filesystem::path MakeTempFolder(const std::string& prefix);

}  // namespace testsupport
