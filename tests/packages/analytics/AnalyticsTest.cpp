/*
 * Drives the analytics package through its static calls and checks the event log from two sides:
 * the JSON lines in analytics.jsonl inside the fixture's data folder, and the lines kept in
 * memory. Most tests send events and then parse the file back, so a malformed or split line fails
 * by itself. The rest take the file away, either by running without a data folder or by putting a
 * directory in its place, and check that events survive in memory and that errors are logged
 * sparingly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "packages/analytics/Analytics.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::analytics::Analytics;
using packages::analytics::ProgressionStatus;

class AnalyticsTest : public testsupport::RuntimeFixture {
protected:
    std::filesystem::path File() const { return dataFolder / "analytics.jsonl"; }

    // Reads the whole file afresh on each call, so it can be used again after later writes. A
    // missing file gives an empty list, because the first getline fails at once.
    std::vector<nlohmann::json> FileEvents() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(File());
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));  // throws on a bad line
        return out;
    }

    // Counts from the last Log::Clear, so a test that compares the number clears the log first.
    int ErrorLines() const {
        int n = 0;
        for (const engine::LogLine& l : engine::Log::Snapshot()) n += l.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsKindAndText) {
    Analytics::Initialize();
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "Mode 1 Enviroment  CityDay");
    // Thirty frames at 60 a second are the 0.5 s of game time expected between the first two
    // progression events.
    Frames(30);
    Analytics::NewProgressionEvent(ProgressionStatus::Complete, "Mode 1 Enviroment  CityDay");
    Analytics::NewProgressionEvent(ProgressionStatus::Fail, "Mode Stunt Level  3");

    const std::vector<nlohmann::json> events = FileEvents();
    // One initialize event plus three progression events; asserted so that the indexing below
    // stays in range.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["event"], "initialize");
    struct Expected {
        const char* status;
        const char* text;
    };
    const Expected expected[] = {{"start", "Mode 1 Enviroment  CityDay"},
                                 {"complete", "Mode 1 Enviroment  CityDay"},
                                 {"fail", "Mode Stunt Level  3"}};
    for (int i = 0; i < 3; ++i) {
        // Skips the initialize event at index 0.
        const nlohmann::json& e = events[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(e["event"], "progression");
        EXPECT_EQ(e["status"], expected[i].status);
        EXPECT_EQ(e["text"], expected[i].text);
    }
    // In order, with the game time they happened at.
    EXPECT_LT(events[1]["seq"].get<int>(), events[2]["seq"].get<int>());
    EXPECT_NEAR(events[2]["time"].get<double>() - events[1]["time"].get<double>(), 0.5, 1e-3);
    EXPECT_EQ(Analytics::Current().Lines().size(), 4u);
}

TEST_F(AnalyticsTest, InitialisingTwiceRecordsOnce) {
    Analytics::Initialize();
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::Current().Initialized());
    EXPECT_EQ(FileEvents().size(), 1u);
}

TEST_F(AnalyticsTest, LaterRunsAppendToTheSameFile) {
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "first run");
    Restart();
    // Neither run calls Initialize, so the two progression lines are all the file may hold.
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "second run");
    const std::vector<nlohmann::json> events = FileEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["text"], "first run");
    EXPECT_EQ(events[1]["text"], "second run");
}

TEST_F(AnalyticsTest, AwkwardTextsStayOneValidLine) {
    // The newline has to be escaped in the file, or getline would cut the event in two and the
    // parse would throw.
    Analytics::NewProgressionEvent(ProgressionStatus::Fail, "quote \" back\\slash\nnew line");
    // The bytes 0xff and 0xfe never occur in valid UTF-8, which the JSON library refuses to write
    // by default. What replaces them is left open; the readable part must survive.
    Analytics::NewProgressionEvent(ProgressionStatus::Fail, std::string("bad \xff\xfe bytes"));
    const std::vector<nlohmann::json> events = FileEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["text"], "quote \" back\\slash\nnew line");
    EXPECT_NE(events[1]["text"].get<std::string>().find("bad"), std::string::npos);
}

TEST_F(AnalyticsTest, WithoutADataFolderEventsStayInMemory) {
    // Destroys the old runtime before the new one is built; assigning directly would have both
    // alive for a moment.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
    engine::Log::Clear();
    Analytics::Initialize();
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "no folder");
    EXPECT_FALSE(Analytics::Current().FilePath().has_value());
    ASSERT_EQ(Analytics::Current().Lines().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(Analytics::Current().Lines()[1])["text"], "no folder");
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenLogsOneLineAndKeepsTheEvents) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    engine::Log::Clear();
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "one");
    Analytics::NewProgressionEvent(ProgressionStatus::Complete, "two");
    Analytics::NewProgressionEvent(ProgressionStatus::Fail, "three");
    // Three failed writes in a row give a single error.
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(engine::Log::Contains("analytics.jsonl"));
    EXPECT_EQ(Analytics::Current().Lines().size(), 3u);
    // Once it can write again, it does, and a later failure is reported anew.
    std::filesystem::remove(File());
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "four");
    // The three events that failed earlier are not written afterwards, so "four" is the whole
    // file.
    ASSERT_EQ(FileEvents().size(), 1u);
    EXPECT_EQ(FileEvents()[0]["text"], "four");
    std::filesystem::remove(File());
    std::filesystem::create_directories(File());
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "five");
    // The log was not cleared in between: one error from the first failure and one from this.
    EXPECT_EQ(ErrorLines(), 2);
}

}  // namespace
