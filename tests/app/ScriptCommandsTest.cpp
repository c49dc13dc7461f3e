/*
 * Feeds short scripts to app::ScriptRunner over a small live scene and checks the returned status,
 * the scene afterwards and the captured error text. Run builds a new runner for every call but
 * keeps the fixture's runtime, so objects, preferences and elapsed time carry over between calls
 * in one test while the captured text does not. In the cases here status 0 means that the lines
 * were met, 1 that a well-formed line failed, and 2 that a line was refused as it stands.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

// A falling box with a body, a tagged pair, a button and a gauge: what the commands look at.
class ScriptCommandsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& box = SceneObject::Create("Crate");
        box.AddComponent<engine::BoxCollider>();
        body = &box.AddComponent<engine::Rigidbody>();
        SceneObject::Create("ConeA").SetTag("Cone");
        SceneObject::Create("ConeB").SetTag("Cone");
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        SceneObject& button = canvas.CreateChild("Go");
        button.AddComponent<engine::RectTransform>();
        button.AddComponent<engine::Image>();
        go = &button.AddComponent<engine::Button>();
        // The gauge has an image and no button, the crate has neither, and "Go" has both with its
        // fill left alone. The failing cases below lean on these differences for "no button on",
        // "no image on" and "found 1".
        SceneObject& gauge = canvas.CreateChild("Gauge");
        gauge.AddComponent<engine::RectTransform>();
        gauge.AddComponent<engine::Image>().SetFillAmount(0.25f);
        Frames(1);
    }
    // Empties both streams first, so a test reads only the text of its latest call. The step is a
    // sixtieth of a second, and the name "t.script" is the prefix that error lines carry.
    int Run(const std::vector<std::string>& lines) {
        out.str("");
        err.str("");
        app::ScriptRunner runner(Rt(), 1.0f / 60.0f, out, err);
        return runner.Run(lines, "t.script");
    }
    engine::Rigidbody* body = nullptr;
    engine::Button* go = nullptr;
    std::ostringstream out, err;
};

TEST_F(ScriptCommandsTest, EachCommandDoesWhatItSays) {
    engine::Prefs().SetInt("Coins", 5);
    go->interactable = false;
    // "Cone" is counted by tag and "Crate", which is given no tag here, by path. The wait holds at
    // once because Coins was stored as 5 above.
    ASSERT_EQ(Run({"place Crate 3 40 -2 90", "expect position Crate 3 40 -2 0.001", "expect count Cone 2",
                   "expect count Crate 1", "expect absent pref Nothing", "expect disabled Go", "expect fill Gauge 0.25",
                   "expect timescale 1", "wait until pref Coins == 5 timeout 1"}),
              0)
        << err.str();
    // The body went along and stands still: it falls from there, not from where it was.
    EXPECT_NEAR(body->Position().y, 40.0f, 0.01f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 0.01f);
    // Thirty frames at a sixtieth of a second are half a second of falling, so the crate must be
    // below 40 but nowhere near 30.
    ASSERT_EQ(Run({"frames 30"}), 0);
    EXPECT_LT(body->Position().y, 40.0f);
    EXPECT_GT(body->Position().y, 30.0f);
}

TEST_F(ScriptCommandsTest, WaitUntilRunsFramesTillItHolds) {
    // The crate falls: the position is met some frames later, within the time allowed.
    ASSERT_EQ(Run({"place Crate 0 10 0", "wait until position Crate 0 9 0 0.2 timeout 3"}), 0) << err.str();
    // The script must have stepped real frames: the height has to drop from 10 to about 9.2 before
    // the 0.2 tolerance is met.
    EXPECT_GT(Rt().clock.frameCount, 10u);
    EXPECT_LT(body->Position().y, 9.3f);
}

TEST_F(ScriptCommandsTest, UnmetAndMalformedLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> lines;
        int status;
        const char* fragment;
    };
    // The cases run in order against one scene, so a preference stored by one is still there for
    // those after it.
    const Case cases[] = {
        {{"place Nowhere 1 2 3"}, 1, "no object \"Nowhere\""},
        {{"place Crate 1 2"}, 2, "usage: place PATH X Y Z [YAW]"},
        {{"place Crate 1 2 three"}, 2, "usage: place PATH X Y Z [YAW]"},
        {{"expect position Crate 50 50 50"}, 1, "m away"},
        {{"expect count Cone 3"}, 1, "found 2 tagged \"Cone\""},
        {{"expect count Cone -1"}, 2, "usage: expect count TAG|PATH N"},
        {{"set pref Coins int 1", "expect absent pref Coins"}, 1, "\"Coins\" is stored"},
        {{"expect interactable Gauge"}, 1, "no button on"},
        {{"expect interactable Go"}, 0, ""},
        {{"expect disabled Go"}, 1, "found interactable"},
        {{"expect fill Go 0.5"}, 1, "found 1"},
        {{"expect fill Crate 0.5"}, 1, "no image on"},
        {{"expect timescale 0.5"}, 1, "found 1"},
        {{"expect analytics \"never sent\""}, 1, "no analytics event contains"},
        {{"wait until pref Coins == 9 timeout 0.1"}, 1, "still unmet after"},
        {{"wait until pref Coins == 9 timeout -1"}, 2, "usage: wait until EXPECTATION"},
        {{"wait until bogus thing"}, 2, "usage: expect"},
        {{"wait 1e300"}, 2, "usage: wait SECONDS, from 0 to 86400"},
        {{"autopilot deliveries 1"}, 2, "the autopilot is off"},
        {{"autopilot sideways"}, 2, "usage: autopilot on|off|deliveries N"},
        {{"autopilot on", "autopilot deliveries 0"}, 2, "usage: autopilot on|off|deliveries N"},
        {{"autopilot on", "autopilot deliveries 1 timeout 0.5"}, 1, "only 0 of 1 deliveries in 0 s"},
    };
    for (const Case& c : cases) {
        const int status = Run(c.lines);
        EXPECT_EQ(status, c.status) << c.lines.back() << ": " << err.str();
        EXPECT_NE(err.str().find(c.fragment), std::string::npos) << c.lines.back() << ": " << err.str();
        if (c.status != 0) {
            // The failing line is the last of its case, and lines count from 1: a case of two
            // lines must report "t.script:2:".
            EXPECT_NE(err.str().find("t.script:" + std::to_string(c.lines.size()) + ":"), std::string::npos)
                << "names its line: " << err.str();
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
}

}  // namespace
