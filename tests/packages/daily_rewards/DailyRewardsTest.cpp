/*
 * Runs the daily reward panel inside a test runtime whose date the tests control. A test builds
 * the panel under a fresh canvas, moves the day or plants stored preferences, then reads back the
 * claimable day, the days paid, the tiles and the layout. The clock and the claim event are
 * static, so they outlast a panel and have to be undone after each test. The stored preferences
 * carry a claim from one panel to the next, which the restart and damage cases build on.
 */
#include "packages/daily_rewards/DailyRewards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/RuntimeFixture.h"

namespace packages::daily_rewards {
namespace {

// Days are whole numbers counted from 1970-01-01, so adding 1 moves to the next calendar date.
constexpr int kStart = 20000;  // 2024-10-04

class DailyRewardsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The clock reads the member on each call, so a test moves time just by changing today.
        DailyRewards::SetClock([this] { return today; });
        listener = DailyRewards::onClaimPrize.AddListener([this](int day) { paid.push_back(day); });
    }
    // The listener and the clock both capture this fixture but live in static state. They are
    // taken out here, since a later claim would otherwise call into a destroyed object. The UI
    // system was built on the runtime, so it goes before the base class tears down.
    void TearDown() override {
        DailyRewards::onClaimPrize.RemoveListener(listener);
        DailyRewards::SetClock({});
        ui.reset();
        RuntimeFixture::TearDown();
    }

    // The panel under a fresh canvas, after its first frame.
    DailyRewards& Build() {
        // Kept for further panels in the same run. A test that calls Restart resets ui first, so
        // that this line builds a new one on the new run.
        if (!ui) ui = std::make_unique<engine::UiSystem>(Rt());
        engine::SceneObject& canvas = engine::SceneObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        DailyRewardsPanelDesc desc;
        desc.rewardLabels = {"1000 coins", "2000 coins", "3000 coins", "5000 coins",
                             "12000 coins", "15000 coins", "Taxi 3"};
        DailyRewards& rewards = BuildDailyRewardsPanel(canvas, desc);
        Frames(1);
        return rewards;
    }
    // Expects exactly one match, so a second panel left in the scene shows up as a failure here.
    engine::Text& TileText(int day, const char* part) {
        const auto found = Rt().FindByPath("Days/Day" + std::to_string(day) + "/Face/" + part);
        EXPECT_EQ(found.size(), 1u);
        return *found.front()->GetComponent<engine::Text>();
    }
    engine::Vec4 TileFace(int day) {
        return Rt().FindByPath("Days/Day" + std::to_string(day) + "/Face").front()->GetComponent<engine::Image>()->color;
    }

    int today = kStart;
    std::vector<int> paid;
    engine::UiEvent<int>::ListenerId listener = 0;
    std::unique_ptr<engine::UiSystem> ui;
};

// Plays one claim history through sixteen steps on a single panel. Each step's answer depends on
// the claim stored by the steps before it, so their order matters.
TEST_F(DailyRewardsTest, AWeekOfClaimsAcrossDays) {
    DailyRewards& rewards = Build();
    struct Step {
        const char* what;
        int daysLater;
        // 0 means nothing can be claimed; 1 to 7 is the day that pays.
        int claimable;
    };
    // With the clock behind the stored claim the answer is 0, and the streak is kept rather than
    // restarted. Day 1 is claimed on 20011; the clock then reads 20010 and 20011 and pays nothing,
    // and 20012 pays day 2.
    const Step steps[] = {
        {"first claim ever", 0, 1},  {"same day again", 0, 0},   {"next day", 1, 2},
        {"next day", 1, 3},          {"a day missed", 2, 1},     {"next day", 1, 2},
        {"next day", 1, 3},          {"next day", 1, 4},         {"next day", 1, 5},
        {"next day", 1, 6},          {"next day", 1, 7},         {"after day 7", 1, 1},
        {"clock set back a day", -1, 0}, {"back at the claim's date", 1, 0}, {"the day after it", 1, 2},
        {"clock set back a year", -365, 0},
    };
    for (const Step& s : steps) {
        // Steps add up: after the claim on 20002, two days later is 20004, so 20003 was missed and
        // the streak falls back to day 1.
        today += s.daysLater;
        paid.clear();
        EXPECT_EQ(rewards.ClaimableDay(), s.claimable) << s.what;
        EXPECT_EQ(rewards.CanClaim(), s.claimable != 0) << s.what;
        // Called even when nothing is claimable, to show that a refused claim raises no event.
        rewards.Claim();
        if (s.claimable == 0) {
            EXPECT_TRUE(paid.empty()) << s.what;
            continue;
        }
        EXPECT_EQ(paid, std::vector<int>{s.claimable}) << s.what;
        EXPECT_EQ(Rt().Prefs().GetString(DailyRewards::kLastClaimDateKey), RewardCalendar::FormatDate(today));
        EXPECT_EQ(Rt().Prefs().GetInt(DailyRewards::kLastClaimedDayKey), s.claimable);
        EXPECT_FALSE(rewards.CanClaim()) << s.what;
    }
}

TEST_F(DailyRewardsTest, TheClaimButtonPaysOnceAndAListenerClaimingAgainGetsNothing) {
    DailyRewards& rewards = Build();
    // This listener runs while the first claim is still raising its event, so the claim must
    // already count as taken by then. Otherwise the nested call would pay again and paid would
    // hold more than one entry.
    DailyRewards::onClaimPrize.AddListener([&rewards](int) { rewards.Claim(); });
    engine::Button* claim = ui->FindButtonByLabel("Claim");
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(engine::UiSystem::Click(*claim));
    EXPECT_EQ(paid, std::vector<int>{1});
    // Claimed: the button no longer takes a press, and the stored claim outlives the run.
    EXPECT_FALSE(engine::UiSystem::Click(*claim));
    // The claiming listener holds a reference to the first panel, so it has to go before that
    // panel is replaced. This drops the fixture's own listener too, which is added again and its
    // new id kept for TearDown.
    DailyRewards::onClaimPrize.RemoveAllListeners();
    listener = DailyRewards::onClaimPrize.AddListener([this](int day) { paid.push_back(day); });
    ui.reset();
    Restart();
    DailyRewards& again = Build();
    EXPECT_EQ(DailyRewards::instance.Get(), &again);
    EXPECT_FALSE(again.CanClaim());
    EXPECT_FALSE(again.IsShown());
    // The panel is not rebuilt: the claimable day follows the clock at the time of the call, and
    // day 1 claimed yesterday gives day 2.
    today += 1;
    EXPECT_EQ(again.ClaimableDay(), 2);
}

TEST_F(DailyRewardsTest, ThePanelShowsItselfOnlyWhenADayCanBeClaimed) {
    DailyRewards& fresh = Build();
    EXPECT_EQ(DailyRewards::instance.Get(), &fresh);
    EXPECT_TRUE(fresh.IsShown());
    fresh.Claim();
    EXPECT_TRUE(fresh.IsShown()) << "stays open for the caller's own buttons after a claim";
    fresh.Close();
    EXPECT_FALSE(fresh.IsShown());
    // Removes the first panel through its parent, so that the second Build does not leave two
    // panels side by side.
    engine::SceneObject::DestroyImmediate(fresh.Object().transform.Parent()->Object());

    DailyRewards& claimedToday = Build();
    EXPECT_FALSE(claimedToday.IsShown());
    // A hidden panel still has its card, so not showing is different from not being built.
    EXPECT_NE(claimedToday.card.Get(), nullptr);
}

// The stored claim says day 2 was taken yesterday. Days 1 and 2 are therefore ticked, day 3 is
// today's, and day 4 is still plain.
TEST_F(DailyRewardsTest, TilesTickClaimedDaysAndHighlightToday) {
    Rt().Prefs().SetString(DailyRewards::kLastClaimDateKey, RewardCalendar::FormatDate(today - 1));
    Rt().Prefs().SetInt(DailyRewards::kLastClaimedDayKey, 2);
    // Build changes only the reward labels, so a default description holds the same colours as the
    // panel.
    DailyRewardsPanelDesc look;
    Build();
    EXPECT_EQ(TileText(1, "Status").text, "\u2713 Claimed");
    EXPECT_EQ(TileText(2, "Status").text, "\u2713 Claimed");
    EXPECT_EQ(TileText(3, "Status").text, "Today");
    EXPECT_EQ(TileText(4, "Status").text, "");
    EXPECT_EQ(TileText(7, "Reward").text, "Taxi 3");
    EXPECT_EQ(TileFace(1), look.claimedColour);
    EXPECT_EQ(TileFace(3), look.accentColour);
    EXPECT_EQ(TileFace(4), look.tileColour);
    EXPECT_EQ(TileText(4, "Day").color, look.dimColour);

    // No frame runs between the claim and the checks, so the claim itself must repaint the tiles.
    DailyRewards::instance->Claim();
    EXPECT_EQ(TileText(3, "Status").text, "\u2713 Claimed");
    EXPECT_EQ(TileFace(3), look.claimedColour);
}

TEST_F(DailyRewardsTest, DamagedStoredValuesRestartTheStreakWithOneLine) {
    struct Case {
        const char* name;
        void (*store)(engine::PreferenceStore&, int today);
        int claimable;
    };
    // A bad date or a bad day after yesterday's claim restarts at day 1. A good date of today
    // still blocks the claim even when the day is unreadable, so damage cannot open a second claim
    // on one date.
    const Case cases[] = {
        {"date not a date", [](engine::PreferenceStore& p, int) {
             p.SetString(DailyRewards::kLastClaimDateKey, "yesterday");
             p.SetInt(DailyRewards::kLastClaimedDayKey, 3);
         }, 1},
        {"date stored as a number", [](engine::PreferenceStore& p, int t) {
             p.SetInt(DailyRewards::kLastClaimDateKey, t - 1);
             p.SetInt(DailyRewards::kLastClaimedDayKey, 3);
         }, 1},
        {"day out of range after yesterday", [](engine::PreferenceStore& p, int t) {
             p.SetString(DailyRewards::kLastClaimDateKey, RewardCalendar::FormatDate(t - 1));
             p.SetInt(DailyRewards::kLastClaimedDayKey, 9);
         }, 1},
        {"negative day after yesterday", [](engine::PreferenceStore& p, int t) {
             p.SetString(DailyRewards::kLastClaimDateKey, RewardCalendar::FormatDate(t - 1));
             p.SetInt(DailyRewards::kLastClaimedDayKey, -4);
         }, 1},
        {"day as text, claimed today", [](engine::PreferenceStore& p, int t) {
             p.SetString(DailyRewards::kLastClaimDateKey, RewardCalendar::FormatDate(t));
             p.SetString(DailyRewards::kLastClaimedDayKey, "six");
         }, 0},
        {"day as a float after yesterday", [](engine::PreferenceStore& p, int t) {
             p.SetString(DailyRewards::kLastClaimDateKey, RewardCalendar::FormatDate(t - 1));
             p.SetFloat(DailyRewards::kLastClaimedDayKey, 2.5f);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.reset();
        Restart();
        // Cleared after the restart and before the values are planted, so that only lines from
        // this case are counted.
        engine::Log::Clear();
        c.store(Rt().Prefs(), today);
        paid.clear();
        DailyRewards& rewards = Build();
        EXPECT_EQ(rewards.ClaimableDay(), c.claimable);
        EXPECT_EQ(rewards.IsShown(), c.claimable != 0);
        rewards.Claim();
        EXPECT_EQ(paid, c.claimable ? std::vector<int>{c.claimable} : std::vector<int>{});
        // The panel has by now been built, asked for its day and told to claim. One line in total
        // means the damage is reported once, not on each read.
        int damageLines = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if (line.level == engine::LogLevel::Error && line.text.find("is damaged") != std::string::npos) ++damageLines;
        EXPECT_EQ(damageLines, 1);
        if (c.claimable) {
            // The claim writes good values over the damaged ones.
            EXPECT_EQ(Rt().Prefs().GetString(DailyRewards::kLastClaimDateKey), RewardCalendar::FormatDate(today));
            // Some cases stored text or a float under this key; the claim has to turn it back into
            // an integer.
            EXPECT_EQ(Rt().Prefs().TypeOf(DailyRewards::kLastClaimedDayKey), engine::PreferenceStore::Type::Int);
        }
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 100 and one starting there pass.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(DailyRewardsTest, EverythingSitsOnTheCardWithoutOverlapAndButtonsAreLargeEnough) {
    DailyRewards& rewards = Build();
    ui->SetWindowSize(engine::Vec2(2400, 1080));
    // The insets differ by side: 120 on the left, 60 on the right and 40 at one end of the height.
    ui->SetSafeArea(engine::Rect{{120, 0}, {2340, 1040}});
    ui->DrawList();
    const engine::Rect card = rewards.card->GetComponent<engine::RectTransform>()->CanvasBounds();
    // Taken from the canvas rather than from the numbers above, so that it is in the same units as
    // CanvasBounds.
    const engine::Rect safe = rewards.card->GetComponent<engine::RectTransform>()->Frame().canvas->SafeArea();
    EXPECT_GE(card.min.x, safe.min.x);
    EXPECT_LE(card.max.x, safe.max.x);
    EXPECT_GE(card.min.y, safe.min.y);
    EXPECT_LE(card.max.y, safe.max.y);

    std::vector<engine::Rect> rows;  // the parts that must not cover each other
    for (const char* part : {"Card/Title", "Card/Subtitle", "Card/Days", "Card/Note", "Card/Claim", "Card/Close",
                             "Card/ButtonSlot"}) {
        const auto found = Rt().FindByPath(part);
        ASSERT_EQ(found.size(), 1u) << part;
        const engine::Rect r = found.front()->GetComponent<engine::RectTransform>()->CanvasBounds();
        EXPECT_TRUE(card.Contains(r.min) && card.Contains(r.max)) << part << " leaves the card";
        // Each part is compared with those before it, which covers all 21 pairs of the seven parts
        // once. The number in the message is the position in the list above.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_FALSE(Overlap(rows[i], r)) << part << " covers part " << i;
        rows.push_back(r);
    }
    // Compares each tile with the next one, so the loop stops before the last day, which has no
    // successor.
    for (int day = 1; day < RewardCalendar::kDays; ++day) {
        const auto a = Rt().FindByPath("Days/Day" + std::to_string(day)).front()->GetComponent<engine::RectTransform>();
        const auto b = Rt().FindByPath("Days/Day" + std::to_string(day + 1)).front()->GetComponent<engine::RectTransform>();
        EXPECT_FALSE(Overlap(a->CanvasBounds(), b->CanvasBounds())) << "day " << day;
    }
    for (engine::Button* button : Rt().FindObjectsOfType<engine::Button>())
        EXPECT_GE(button->GetComponent<engine::RectTransform>()->Size().y, 64.0f) << button->Object().Path();

    // The round close button hides the panel.
    engine::Button* close = Rt().FindByPath("Card/Close").front()->GetComponent<engine::Button>();
    EXPECT_TRUE(engine::UiSystem::Click(*close));
    EXPECT_FALSE(rewards.IsShown());
}

}  // namespace
}  // namespace packages::daily_rewards
