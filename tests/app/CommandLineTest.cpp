/*
 * Pins down two text parsers by calling them directly, without starting a runtime.
 * ParseCommandLine turns arguments into options or a one-line error; SplitScriptLine turns a
 * script line into words, or into no value when a quote is left open. Error cases match a fragment
 * of the message, so the wording around it can change without breaking them.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ScriptRunner.h"

namespace {

using app::ParseCommandLine;

TEST(CommandLineTest, ReadsEveryFlag) {
    // Replay and record are parsed in calls of their own further down, because the parser refuses
    // the two together.
    auto r = ParseCommandLine({"--headless", "--frames", "400", "--dt", "0.02", "--seed", "7", "--data-dir", "/tmp/d",
                               "--scene", "CityDay", "--script", "s.txt", "--dump-tree", "--window-size", "2400x1080",
                               "--safe-area", "120,0,60,40", "--vehicle-info", "record.dat"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 400);
    EXPECT_FLOAT_EQ(r.options.frameLength, 0.02f);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(r.options.scene, "CityDay");
    EXPECT_EQ(r.options.script, std::filesystem::path("s.txt"));
    EXPECT_TRUE(r.options.dumpTree);
    EXPECT_EQ(r.options.windowWidth, 2400);
    EXPECT_EQ(r.options.windowHeight, 1080);
    EXPECT_EQ(r.options.safeArea, (engine::ScreenInsets{120, 0, 60, 40}));
    EXPECT_EQ(r.options.vehicleInfo, std::filesystem::path("record.dat"));
    // Without the flag the safe area is unset, which differs from insets of zero.
    EXPECT_FALSE(ParseCommandLine({}).options.safeArea);
    EXPECT_NE(app::HelpText().find("--safe-area"), std::string::npos);
    EXPECT_FLOAT_EQ(ParseCommandLine({}).options.frameLength, 1.0f / 60.0f);
    EXPECT_EQ(ParseCommandLine({"--replay", "run.pcrec"}).options.replay, std::filesystem::path("run.pcrec"));
    EXPECT_EQ(ParseCommandLine({"--record", "new.pcrec"}).options.record, std::filesystem::path("new.pcrec"));
}

TEST(CommandLineTest, BadInputGivesOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // An empty string counts as a missing value, and trailing characters spoil a number, as in
    // "12x". "nan" needs its own row because comparisons with it are false, so a careless range
    // check would let it through. The last two rows test flags against each other: 640 + 640 uses
    // up the default width of 1280, and 1080 the whole height of 1080. In the final row the window
    // size follows the safe area, so the room can be judged only once both have been read.
    const Case cases[] = {
        {{"--fly"}, "unknown flag \"--fly\""},
        {{"--frames"}, "--frames needs"},
        {{"--frames", "-3"}, "--frames takes a whole number"},
        {{"--frames", "12x"}, "--frames takes a whole number"},
        {{"--dt", "0"}, "--dt takes seconds"},
        {{"--dt", "nan"}, "--dt takes seconds"},
        {{"--dt", "2"}, "--dt takes seconds"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--data-dir", ""}, "--data-dir needs"},
        {{"--scene"}, "--scene needs"},
        {{"--script"}, "--script needs"},
        {{"--vehicle-info"}, "--vehicle-info needs a file"},
        {{"--replay"}, "--replay needs a recording file"},
        {{"--record", ""}, "--record needs a file to record into"},
        {{"--replay", "a", "--record", "b"}, "--replay and --record do not go together"},
        {{"--replay", "a", "--autopilot"}, "--replay plays its own input"},
        {{"--vehicle-info", ""}, "--vehicle-info needs a file"},
        {{"--window-size"}, "--window-size needs"},
        {{"--window-size", "2400"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--window-size", "0x720"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--window-size", "1280x-1"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--window-size", "99999x720"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--safe-area"}, "--safe-area needs"},
        {{"--safe-area", "10,20,30"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "10,20,30,40,50"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "10,,30,40"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "-1,0,0,0"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "1 ,0,0,0"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "99999,0,0,0"}, "--safe-area takes LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "640,0,640,0"}, "leaves no room in a 1280x720 window"},
        {{"--safe-area", "0,0,0,1080", "--window-size", "2400x1080"}, "leaves no room in a 2400x1080 window"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.Ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        // The message carries no line break, not even at its end.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

TEST(ScriptLineTest, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Runs of spaces separate words, quotes keep spaces inside one word, and a backslash puts a
    // quote mark into it. An empty pair of quotes still makes a word, so the "set pref" row yields
    // five. A comment or blank line succeeds with no words.
    const Case cases[] = {
        {"wait 3", {"wait", "3"}},
        {"  expect   text  Canvas/Title \"Main menu\"  ", {"expect", "text", "Canvas/Title", "Main menu"}},
        {"expect log \"loaded \\\"_MainMenu\\\"\"", {"expect", "log", "loaded \"_MainMenu\""}},
        {"# a comment", {}},
        {"frames 2 # trailing", {"frames", "2"}},
        {"set pref Name text \"\"", {"set", "pref", "Name", "text", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto words = app::SplitScriptLine(c.line);
        // Asserted rather than expected, because the next line dereferences the result.
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
    // An open quote gives no value at all, unlike the empty list a comment gives.
    EXPECT_FALSE(app::SplitScriptLine("expect text X \"unclosed"));
}

}  // namespace
