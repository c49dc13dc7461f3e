/*
 * Opens the real menu scene at two window shapes and checks by geometry and hit tests that its
 * screens can be used with a thumb. A test moves between screens through Open, which calls an
 * operation of the menu script, or Show, which flips one object's active flag; both run a frame
 * before anything is measured. Check then gathers the buttons that lie on top at their middle,
 * cuts them by their scroll views and compares them with the canvas and with one another. Screens
 * are closed by hand along the way, since one left active could cover the next or overlap its
 * buttons.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/MainMenuScript.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// The real main menu, opened on each of its screens in turn at a phone's shapes.
class MainMenuScreens : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<Vec2> {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        content::RegisterAll(Rt());
        // Written before the load, so that scripts reading it as the scene starts find it set. The
        // privacy dialog gets its own turn later, in the loop over the dialogs.
        engine::Prefs().SetInt("PrivacyPolicy", 1);
        Rt().scenes.LoadNow("_MainMenu");
        Ui().SetWindowSize(GetParam());
        Frames(2);
    }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }
    // A count other than one is a soft failure and the first match is still used; with no match at
    // all, at(0) throws and ends the test. A path therefore needs enough parents in it to be
    // unique.
    SceneObject& Find(const std::string& path) {
        std::vector<SceneObject*> found = Rt().FindByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return *found.at(0);
    }
    // The buttons a tap could reach now: on top where their middle lies.
    std::vector<engine::Button*> Reachable() {
        std::vector<engine::Button*> out;
        for (engine::Button* b : Rt().FindObjectsOfType<engine::Button>()) {
            if (!engine::UiSystem::EffectivelyInteractable(*b)) continue;
            // The topmost graphic may be a label or icon inside the button, so the walk climbs
            // from the hit through its parents and accepts the button if it meets it. If another
            // object covers the middle the walk misses the button, and if nothing is hit the loop
            // does not run.
            const engine::Graphic* hit = Ui().HitTest(b->GetComponent<engine::RectTransform>()->CanvasBounds().Center());
            for (const engine::Transform* t = hit ? &hit->Object().transform : nullptr; t; t = t->Parent())
                if (&t->Object() == &b->Object()) out.push_back(b);
        }
        return out;
    }
    // Where a button shows: its rectangle, cut by the scroll views it slides in.
    static Rect Shown(const engine::Button& b) {
        // Each scroll view above the button narrows the rectangle further, so nested views all cut
        // it. A button 90 wide with 50 inside the viewport counts as 50 and fails the 64 minimum
        // in Check.
        Rect r = b.GetComponent<engine::RectTransform>()->CanvasBounds();
        for (const engine::Transform* t = b.Object().transform.Parent(); t; t = t->Parent())
            if (const auto* s = t->Object().GetComponent<engine::ScrollRect>()) r = r.Intersect(s->ViewportBounds());
        return r;
    }
    // Measures whatever is on screen now and changes nothing, so the caller must already have
    // brought the screen up. The expectations are soft: one run reports all the bad buttons of a
    // screen, with the trace naming it.
    void Check(const std::string& screen) {
        SCOPED_TRACE(screen);
        const Vec2 canvas = Find("MenuCanvas").GetComponent<engine::Canvas>()->Size();
        const std::vector<engine::Button*> buttons = Reachable();
        // With no reachable button the loop below would check nothing and the screen would pass.
        EXPECT_GE(buttons.size(), 1u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Button& b = *buttons[i];
            const Rect r = Shown(b);
            const std::string name = b.Object().Path();
            // The limit is in canvas units, not window pixels. At 2400 by 1080 the canvas is 644
            // high, so 64 units cover about 107 window pixels. The 0.01 absorbs float rounding.
            EXPECT_GE(r.Height(), 64.0f - 0.01f) << name << " is too small for a thumb";
            EXPECT_GE(r.Width(), 64.0f - 0.01f) << name << " is too small for a thumb";
            EXPECT_TRUE(r.min.x >= -0.01f && r.min.y >= -0.01f && r.max.x <= canvas.x + 0.01f && r.max.y <= canvas.y + 0.01f)
                << name << " leaves the screen";
            EXPECT_GT(b.onClick.ListenerCount(), 0u) << name << " does nothing";
            // Starting at i + 1 compares each pair once, 6 comparisons for 4 buttons. Buttons
            // sharing an edge may leave a sliver: an overlap of 0.3 by 80 passes, one of 2 by 80
            // fails.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect overlap = r.Intersect(Shown(*buttons[j]));
                EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() < 0.5f || overlap.Height() < 0.5f)
                    << name << " overlaps " << buttons[j]->Object().Path();
            }
        }
    }
    void Open(const std::function<void(game::MainMenuScript&)>& how) {
        how(*game::MainMenuScript::_instance);
        Frames(1);
    }
    // Showing an object does not hide its neighbours, so callers hide the previous panel
    // themselves.
    void Show(const std::string& path, bool shown = true) {
        Find(path).SetActive(shown);
        Frames(1);
    }
};

TEST_P(MainMenuScreens, EveryScreenHasThumbSizedWorkingButtonsThatDoNotOverlap) {
    // The day's reward first, then the menu under it.
    Check("daily rewards");
    Find("DailyRewards/Panel").SetActive(false);
    Frames(1);
    Check("main panel");
    Open([](auto& m) { m.PlayLevelSelection(); });
    Check("modes");
    // Set before the panels are activated, so that code reading progress on being shown finds
    // these values.
    engine::Prefs().SetInt("UnlockedMission", 5);
    engine::Prefs().SetInt("UnlockedDrivingTest", 3);
    Show("ModeScreen/ModePanel", false);
    Show("ModeScreen/MissionPanel");
    Check("missions");
    Show("ModeScreen/MissionPanel", false);
    Show("ModeScreen/DrivingTestPanel");
    Check("driving tests");
    // The modes lead on to the showroom.
    Show("ModeScreen/DrivingTestPanel", false);
    Show("SafeArea/ModeScreen", false);
    Open([](auto& m) { m.CarSelection(); });
    Check("showroom");
    Show("VehicleScreen/Showroom", false);
    Show("VehicleScreen/Environment");
    Check("day or night");
    Open([](auto& m) { m.BacktoMM(); });
    for (const char* dialog : {"MenuCanvas/Settings", "MenuCanvas/ExitDialog", "SafeArea/WatchVideoStore",
                               "MenuCanvas/PrivacyPolicy"}) {
        Show(dialog);
        Check(dialog);
        Show(dialog, false);
    }
    // The store at both ends of its slide.
    Open([](auto& m) { m.OpenStore(); });
    Check("store");
    // Asserted, because a refused click would leave the strip where it was and the same end would
    // be checked twice.
    ASSERT_TRUE(Find("Store/Right").GetComponent<engine::Button>()->Click());
    RunSeconds(1.2f);
    Check("store slid right");
    Open([](auto& m) { m.BacktoMM(); });
    // Awards with every state on screen: claimable, claimed and not yet earned.
    for (int i : {0, 3, 6}) engine::Prefs().SetInt("Achievement" + std::to_string(i) + "Available", 1);
    // Awards 0, 3 and 6 are available and unclaimed, award 1 is claimed, and the others have
    // neither flag. All of it is written before the screen is shown.
    engine::Prefs().SetInt("Achievement1Claimed", 1);
    Show("SafeArea/Achievements");
    Check("awards");
}

// Wherever the arrows stop the store's strip, each row shows whole or not at all: a row cut at
// the window's edge reads as a broken screen, not as more to come.
TEST_P(MainMenuScreens, TheStoreShowsWholeRowsAtEveryStopOfItsSlide) {
    Find("DailyRewards/Panel").SetActive(false);
    Open([](auto& m) { m.OpenStore(); });
    const Rect window = Find("Store/Window").GetComponent<engine::ScrollRect>()->ViewportBounds();
    const auto shownRows = [&](const char* stop) {
        SCOPED_TRACE(stop);
        int whole = 0;
        for (int row = 1; row <= 6; ++row) {
            const Rect r = Find("Store/Window/Rows/Row" + std::to_string(row)).GetComponent<engine::RectTransform>()->CanvasBounds();
            const Rect seen = r.Intersect(window);
            // A row outside the window has an empty intersection and is skipped, as is a sliver
            // under 0.5 wide. Widths alone are compared because the strip slides sideways: a 300
            // wide row with 120 showing fails.
            if (seen.IsEmpty() || seen.Width() < 0.5f) continue;
            EXPECT_NEAR(seen.Width(), r.Width(), 0.5f) << "row " << row << " is cut by the window";
            ++whole;
        }
        EXPECT_EQ(whole, 3);
    };
    shownRows("at the start");
    ASSERT_TRUE(Find("Store/Right").GetComponent<engine::Button>()->Click());
    RunSeconds(1.2f);
    shownRows("slid right");
    // The way back is checked too, since the strip could come to rest somewhere other than where
    // it began.
    ASSERT_TRUE(Find("Store/Left").GetComponent<engine::Button>()->Click());
    RunSeconds(1.2f);
    shownRows("slid back left");
}

// On a long phone the canvas is shorter (644 reference pixels at 20:9): the content of each
// screen still keeps clear of its title and of the screen's foot.
TEST_P(MainMenuScreens, StoresAndAwardsKeepTheirContentBetweenTheTitleAndTheFoot) {
    Find("DailyRewards/Panel").SetActive(false);
    const float canvasHeight = Find("MenuCanvas").GetComponent<engine::Canvas>()->Size().y;
    const auto bounds = [&](const std::string& path) {
        return Find(path).GetComponent<engine::RectTransform>()->CanvasBounds();
    };
    struct Screen {
        const char* screen;
        const char* content;
    };
    for (const Screen& s : {Screen{"SafeArea/Achievements", "Achievements/Body/Grid"},
                            Screen{"SafeArea/WatchVideoStore", "WatchVideoStore/Body/Tiers"},
                            Screen{"SafeArea/Store", "Store/Window"}}) {
        SCOPED_TRACE(s.screen);
        Show(s.screen);
        const Rect title = bounds(std::string(s.screen) + "/Title");
        const Rect content = bounds(s.content);
        // The canvas has y growing upwards, so the gap runs from the content's top, max.y, to the
        // title's lower edge, min.y. A title at 560 over content ending at 540 leaves 20 and
        // passes; an overlap gives a negative gap and fails.
        EXPECT_GE(title.min.y - content.max.y, 16.0f) << "too close under the title";
        EXPECT_GE(content.min.y, 16.0f) << "too close to the foot of a " << canvasHeight << "-pixel canvas";
        Show(s.screen, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MainMenuScreens, ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(2400.0f, 1080.0f)));

}  // namespace
