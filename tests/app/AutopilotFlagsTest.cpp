/*
 * Checks the autopilot flags of the command line: their values when given, their defaults when
 * absent, the error for a bad delivery count, and their place in the help text.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using app::ParseCommandLine;

TEST(AutopilotFlagsTest, ReadsTheFlagAndTheDeliveryCount) {
    auto r = ParseCommandLine({"--headless", "--autopilot", "--deliveries", "3"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.options.autopilot);
    EXPECT_EQ(r.options.deliveries, 3);
    // Without the flag the count stays an empty optional, so a caller can tell "not given" from a
    // number.
    const auto plain = ParseCommandLine({"--headless"});
    EXPECT_FALSE(plain.options.autopilot);
    EXPECT_FALSE(plain.options.deliveries.has_value());
}

TEST(AutopilotFlagsTest, BadDeliveryCountGivesOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Covers a missing value, both sides of the lower limit's edge, and a word. "-2" must be
    // reported as a bad count, not as an unknown flag.
    const Case cases[] = {
        {{"--deliveries"}, "--deliveries needs"},
        {{"--deliveries", "0"}, "--deliveries takes a whole number of 1 or more"},
        {{"--deliveries", "-2"}, "--deliveries takes a whole number of 1 or more"},
        {{"--deliveries", "three"}, "--deliveries takes a whole number of 1 or more"},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.Ok()) << c.fragment;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST(AutopilotFlagsTest, HelpNamesTheFlags) {
    const std::string help = app::HelpText();
    EXPECT_NE(help.find("--autopilot"), std::string::npos);
    EXPECT_NE(help.find("--deliveries N"), std::string::npos);
}

}  // namespace
