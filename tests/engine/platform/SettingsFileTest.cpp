/*
 * Checks a JSON settings reader whose getters take a default and, where it applies, a range, a
 * list of choices or a maximum count. A value that breaks its rule gives the default and marks the
 * file bad, with the reason kept as text. The report logs the outcome and returns whether the file
 * was good, so the getters have to run before it. The fixture writes small files into a temporary
 * folder and counts log lines by level.
 */
#include "engine/platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        folder = testsupport::MakeTempFolder("pedicab-settings");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Reuses one file name, so a later call replaces the earlier content and a test has to read
    // the file before it writes the next. The temporary stream closes at the end of its statement,
    // so the bytes are written before the path is returned.
    fs::path Write(const std::string& text) {
        const fs::path file = folder / "settings.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    // Counts lines of one level from any category since the last clear.
    static int Lines(LogLevel level) {
        int n = 0;
        for (const LogLine& line : Log::Snapshot()) n += line.level == level ? 1 : 0;
        return n;
    }

    fs::path folder;
};

TEST_F(SettingsFileTest, AGoodFileGivesItsValuesAndWritesNothing) {
    SettingsFile file = SettingsFile::Read(
        Write(R"({"on": true, "count": 12, "whole": 3.0, "scale": 1.5, "name": "unit", "kind": "b", "list": ["x", "y"]})"));
    EXPECT_EQ(file.Int("count", 0, 0, 100), 12);
    // 3.0 is accepted as an int because it has no fraction. 2.5 is refused in a later test.
    EXPECT_EQ(file.Int("whole", 0, 0, 100), 3);
    EXPECT_TRUE(file.Bool("on", false));
    EXPECT_FLOAT_EQ(file.Float("scale", 0.0f, 0.0f, 2.0f), 1.5f);
    EXPECT_EQ(file.Text("name", ""), "unit");
    EXPECT_EQ(file.Choice("kind", "a", {"a", "b"}), "b");
    EXPECT_EQ(file.TextList("list", {}, 4), (std::vector<std::string>{"x", "y"}));
    // Keys left out take the caller's default and do not spoil the file.
    EXPECT_EQ(file.Int("absent", 7, 0, 10), 7);
    EXPECT_TRUE(file.Report("test"));
    // Checks the whole log and not just the errors: a good file adds no line at any level.
    EXPECT_TRUE(Log::Snapshot().empty());
}

TEST_F(SettingsFileTest, AMissingFileWritesOneInformationLine) {
    SettingsFile file = SettingsFile::Read(folder / "none.json");
    EXPECT_EQ(file.GetStatus(), SettingsFile::Status::Missing);
    EXPECT_EQ(file.Int("count", 5, 0, 10), 5);
    // False although nothing is damaged: a missing file doesn't count as good, but it is logged as
    // information and not as an error.
    EXPECT_FALSE(file.Report("test"));
    EXPECT_EQ(Lines(LogLevel::Info), 1);
    EXPECT_EQ(Lines(LogLevel::Error), 0);
}

// Each content makes the file bad: the value asked for gets its default and one error line says why.
TEST_F(SettingsFileTest, DamagedAndExtremeContentsGiveTheDefaultAndOneErrorLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The numbers fail at different stages. 1e400 doesn't fit a double and fails in parsing, 1e300
    // parses but is far out of range, 2147483648 is one more than an int holds, and 101 and -1 lie
    // just outside the 0 to 100 asked for below. Converting to int before checking the range could
    // wrap such a value into an allowed one.
    const Case cases[] = {
        {"{ count: nope", "is not JSON"},
        {"", "is not JSON"},
        {"\xff\xfe{}", "is not JSON"},
        {"{\"count\": \"\xc3\x28\"}", "is not JSON"},
        {"[1, 2]", "top level is not an object"},
        {"42", "top level is not an object"},
        {R"({"count": [[[[[[1]]]]]]})", "nests too deeply"},
        {R"({"count": 1e300})", "out of range"},
        {R"({"count": -1e300})", "out of range"},
        {R"({"count": 1e400})", "number overflow"},
        {R"({"count": 100000000000000000000})", "out of range"},
        {R"({"count": 18446744073709551615})", "out of range"},
        {R"({"count": -9223372036854775808})", "out of range"},
        {R"({"count": 2147483648})", "out of range"},
        {R"({"count": 101})", "out of range"},
        {R"({"count": -1})", "out of range"},
        {R"({"count": 2.5})", "not a whole number"},
        {R"({"count": "12"})", "not a number"},
        {R"({"count": null})", "not a number"},
        {R"({"count": true})", "not a number"},
        {R"({"count": {"a": 1}})", "not a number"},
    };
    for (const Case& c : cases) {
        // The cases share one test and so one log. Without this, the count of error lines would
        // grow from case to case.
        Log::Clear();
        SettingsFile file = SettingsFile::Read(Write(c.text));
        // 9 lies inside the allowed range and appears in none of the cases, so it can only be the
        // default. The call must come before the report, since a range error is found only when
        // the value is asked for.
        EXPECT_EQ(file.Int("count", 9, 0, 100), 9) << c.text;
        EXPECT_FALSE(file.Report("test")) << c.text;
        EXPECT_EQ(Lines(LogLevel::Error), 1) << c.text;
        EXPECT_NE(file.Problem().find(c.why), std::string::npos) << c.text << ": " << file.Problem();
    }
}

TEST_F(SettingsFileTest, OtherKindsAreCheckedByTheirOwnRules) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {R"({"scale": 1e300})", "out of range"},
        {R"({"scale": "big"})", "not a finite number"},
        {R"({"on": 1})", "not true or false"},
        {R"({"name": 5})", "not a text"},
        {R"({"name": "line\nbreak"})", "control characters"},
        {R"({"kind": "c"})", "not one of"},
        {R"({"list": ["x", 2]})", "not a list of texts"},
        {R"({"list": ["a", "b", "c", "d", "e"]})", "more than 4"},
    };
    // A case sets a single key, so the other getters find theirs absent, which is no fault. The
    // problem text must therefore come from the key under test.
    for (const Case& c : cases) {
        SettingsFile file = SettingsFile::Read(Write(c.text));
        EXPECT_FLOAT_EQ(file.Float("scale", 1.0f, 0.1f, 10.0f), 1.0f) << c.text;
        EXPECT_FALSE(file.Bool("on", false)) << c.text;
        EXPECT_EQ(file.Text("name", "d"), "d") << c.text;
        EXPECT_EQ(file.Choice("kind", "a", {"a", "b"}), "a") << c.text;
        EXPECT_TRUE(file.TextList("list", {}, 4).empty()) << c.text;
        EXPECT_FALSE(file.Good()) << c.text;
        EXPECT_NE(file.Problem().find(c.why), std::string::npos) << c.text << ": " << file.Problem();
    }
    // 300 characters exceed the limit of 256 that the message names. The text is refused as a
    // whole and not cut.
    SettingsFile longText = SettingsFile::Read(Write(R"({"name": ")" + std::string(300, 'a') + R"("})"));
    EXPECT_EQ(longText.Text("name", "d"), "d");
    EXPECT_NE(longText.Problem().find("longer than 256"), std::string::npos);
}

TEST_F(SettingsFileTest, OnlyASmallRegularFileIsRead) {
    // Valid JSON whose padding alone fills the limit, so the braces and the key push it over and
    // size is the only reason to refuse it.
    const fs::path big = Write("{\"pad\": \"" + std::string(SettingsFile::kMaxBytes, ' ') + "\"}");
    EXPECT_NE(SettingsFile::Read(big).Problem().find("larger than"), std::string::npos);

    fs::create_directory(folder / "dir.json");
    EXPECT_EQ(SettingsFile::Read(folder / "dir.json").Problem(), "it is a folder");

    const fs::path target = Write(R"({"count": 1})");
    // The target is a good regular file, so the refusal is for the link itself. Following it would
    // have read the count without a problem.
    fs::create_symlink(target, folder / "link.json");
    EXPECT_EQ(SettingsFile::Read(folder / "link.json").Problem(), "it is a symbolic link");

    // A FIFO with no writer would block a plain open; this one returns at once.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    EXPECT_EQ(SettingsFile::Read(folder / "fifo.json").Problem(), "it is not a regular file");
}

}  // namespace
}  // namespace engine
