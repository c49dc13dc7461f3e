/*
 * Checks that a "set mode" script line records the ride choice both in the static
 * GameConstants::currentMode and under a preference key, and that a malformed choice is refused
 * with status 2 and the usage text. The mode outlives a single test, so the fixture puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ride/GameConstants.h"
#include "tests/support/RuntimeFixture.h"

namespace {

class ScriptSetModeTest : public testsupport::RuntimeFixture {
protected:
    // The bad-choice test expects mode 3 without setting it, so it depends on this reset whichever
    // test ran before.
    void TearDown() override {
        game::GameConstants::currentMode = 3;
        RuntimeFixture::TearDown();
    }
    int Run(const std::string& line) {
        app::ScriptRunner runner(Rt(), 1.0f / 60.0f, out, err);
        return runner.Run({line}, "choice.script");
    }
    std::ostringstream out, err;
};

TEST_F(ScriptSetModeTest, RecordsTheRideChoiceAsTheMenuDoes) {
    struct Case {
        const char* line;
        int mode;
        const char* key;
        int value;
    };
    // Each case expects another mode than the one before it, so a line that did nothing would be
    // caught. The fallback of -1 matches none of the expected values, which makes a missing key
    // fail too.
    for (const Case& c : {Case{"set mode mission 3", 4, "SelectedMission", 3},
                          Case{"set mode test 2", 2, "SelectedDrivingTest", 2}, Case{"set mode career", 3, "Mode", 1},
                          Case{"set mode free", 1, "Mode", 0}}) {
        ASSERT_EQ(Run(c.line), 0) << c.line << ": " << err.str();
        EXPECT_EQ(game::GameConstants::currentMode, c.mode) << c.line;
        EXPECT_EQ(engine::Prefs().GetInt(c.key, -1), c.value) << c.line;
    }
}

TEST_F(ScriptSetModeTest, ABadChoiceIsAMalformedLineAndChangesNothing) {
    for (const char* line : {"set mode", "set mode fly", "set mode mission", "set mode test two", "set mode career 2"}) {
        err.str("");
        EXPECT_EQ(Run(line), 2) << line;
        EXPECT_NE(err.str().find("usage: set mode free|career|mission N|test N"), std::string::npos) << err.str();
        EXPECT_EQ(game::GameConstants::currentMode, 3) << line;
    }
    EXPECT_FALSE(engine::Prefs().HasKey("SelectedMission"));
}

}  // namespace
