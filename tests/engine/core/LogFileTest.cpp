/*
 * Checks the log's file output by pointing the log at files in a temporary folder, writing lines
 * and reading the files back. The log is shared by the whole program, so the fixture detaches it
 * from its file after each test. Setting an empty path ends the writing, and the tests do so
 * before they read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        folder = testsupport::MakeTempFolder("pedicab-log");
    }
    void TearDown() override {
        // The log lets go of its file before the folder is deleted.
        engine::Log::SetFile({});
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(LogFileTest, EachRunStartsWithItsOwnLineAndEveryLineHasItsTime) {
    const fs::path file = folder / "pedicab.log";
    for (int run = 0; run < 2; ++run) {
        engine::Log::SetFile(file);
        engine::Log::Info("test", "run " + std::to_string(run));
        engine::Log::SetFile({});
    }
    const std::vector<std::string> lines = Lines(file);
    // Two runs of two lines each: the second run adds to the file instead of replacing it.
    ASSERT_EQ(lines.size(), 4u);
    const std::regex stamped(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} .+)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    EXPECT_NE(lines[0].find("---- run started"), std::string::npos);
    EXPECT_NE(lines[1].find("[info] test: run 0"), std::string::npos);
    EXPECT_NE(lines[2].find("---- run started"), std::string::npos);
    // The lines kept in memory stay as they were written, without the time.
    EXPECT_TRUE(engine::Log::Contains("test: run 1"));
}

TEST_F(LogFileTest, ALinkOrADirectoryInThePlaceOfTheFileIsNeverWrittenThrough) {
    const fs::path target = folder / "elsewhere.txt";
    std::ofstream(target) << "untouched\n";
    const fs::path link = folder / "linked.log";
    fs::create_symlink(target, link);
    engine::Log::SetFile(link);
    engine::Log::Info("test", "through the link");
    engine::Log::SetFile({});
    // The link still leads to this file, so any line written through it would show here.
    EXPECT_EQ(Lines(target), std::vector<std::string>{"untouched"});

    const fs::path dir = folder / "dir.log";
    fs::create_directory(dir);
    engine::Log::SetFile(dir);
    engine::Log::Info("test", "into a directory");  // must not crash or throw
    engine::Log::SetFile({});
    EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
