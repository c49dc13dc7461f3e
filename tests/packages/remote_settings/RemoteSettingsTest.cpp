/*
 * Checks that RemoteSettings loads a JSON file of integers and booleans once per run, and that a
 * bad file leaves the callers' defaults in force. Each test writes a backend file into its own
 * temporary folder, calls FetchOnce and then asks the getters. The settings and the log are static
 * and outlive a test, so the fixture resets them.
 */
#include "packages/remote_settings/RemoteSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::remote_settings::RemoteSettings;

class RemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        RemoteSettings::Reset();
        folder = testsupport::MakeTempFolder("pedicab-remote");
        backend = folder / RemoteSettings::kSettingsFile;
    }
    // Removal takes an error code so that a folder that cannot be deleted does not throw out of
    // the teardown.
    void TearDown() override {
        RemoteSettings::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the text is on disk before a fetch reads it.
    void Backend(const std::string& text) { std::ofstream(backend, std::ios::trunc) << text; }
    static int ErrorLines() {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }

    std::filesystem::path folder;
    std::filesystem::path backend;
};

TEST_F(RemoteSettingsTest, ValuesByKeyWithTheCallersDefaultForTheRest) {
    Backend(R"({"AdPriority0": 4, "AdPriority1": -2, "CB_promotion": true, "Big": 2147483647})");
    ASSERT_TRUE(RemoteSettings::FetchOnce(backend));
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", 0), 4);
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority1", 1), -2);
    EXPECT_EQ(RemoteSettings::GetInt("Big", 0), 2147483647);
    EXPECT_TRUE(RemoteSettings::GetBool("CB_promotion", false));
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority2", 2), 2);
    EXPECT_FALSE(RemoteSettings::GetBool("Missing", false));
    // A key of the other type is missing for this getter.
    EXPECT_EQ(RemoteSettings::GetInt("CB_promotion", 7), 7);
    EXPECT_TRUE(RemoteSettings::GetBool("AdPriority0", true));
}

TEST_F(RemoteSettingsTest, FetchedOnceARun) {
    Backend(R"({"AdPriority0": 4})");
    ASSERT_TRUE(RemoteSettings::FetchOnce(backend));
    Backend(R"({"AdPriority0": 9})");
    // Succeeds without taking in the new file: the value stays 4 until Reset allows another fetch.
    EXPECT_TRUE(RemoteSettings::FetchOnce(backend));
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", 0), 4);
    RemoteSettings::Reset();
    EXPECT_FALSE(RemoteSettings::Fetched());
    EXPECT_TRUE(RemoteSettings::FetchOnce(backend));
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", 0), 9);
}

TEST_F(RemoteSettingsTest, AMissingDamagedOrExtremeBackendLeavesEveryDefaultWithOneLine) {
    std::string manyKeys = "{";
    // The `<=` makes kMaxKeys + 1 keys, one more than allowed.
    for (int i = 0; i <= RemoteSettings::kMaxKeys; ++i) manyKeys += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 1";
    manyKeys += "}";
    // Some cases are just past a limit: 2147483648 is one above the largest 32-bit int, and the
    // long key has 65 characters.
    const std::string bad[] = {
        "{\"AdPriority0\": ",
        "[4, 3]",
        R"({"AdPriority0": 1e300})",
        R"({"AdPriority0": -1e300})",
        R"({"AdPriority0": 2147483648})",
        R"({"AdPriority0": 1.5})",
        R"({"AdPriority0": "4"})",
        R"({"AdPriority0": [4]})",
        R"({"AdPriority0": null})",
        "{\"" + std::string(65, 'k') + "\": 1}",
        manyKeys,
    };
    for (const std::string& text : bad) {
        RemoteSettings::Reset();
        engine::Log::Clear();
        Backend(text);
        EXPECT_FALSE(RemoteSettings::FetchOnce(backend)) << text.substr(0, 80);
        EXPECT_EQ(ErrorLines(), 1) << text.substr(0, 80);
        EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", 0), 0) << text.substr(0, 80);
        // "k0" is the first key of the oversized file. Its absence shows that a refused file is
        // dropped whole, not kept up to the limit.
        EXPECT_FALSE(RemoteSettings::HasKey("k0")) << text.substr(0, 80);
    }
    RemoteSettings::Reset();
    engine::Log::Clear();
    std::filesystem::remove(backend);
    EXPECT_FALSE(RemoteSettings::FetchOnce(backend));
    // Counts lines of every level, so a missing file may add nothing besides its one line.
    EXPECT_EQ(engine::Log::Snapshot().size(), 1u);
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority3", 3), 3);
}

}  // namespace
