/*
 * Checks what a finished delivery does to the stored coins, XP, achievement counters and result
 * texts, and how penalties, rewarded videos and counter pop-ups change them. Tests start a career
 * ride with a given coin balance, drive the ride's methods directly, then read the store and the
 * scene objects. Fare, trip length and ad kind are static fields, so they are not tied to one
 * scene. Pop-ups and count-up texts change over time, so their tests step the clock between
 * checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ads/Data_Nal.h"
#include "game/frontend/CoinsText.h"
#include "tests/game/ride/RideConditionScene.h"

namespace {

using game::GamePlayScript;
using game::PlayerTriggerHandler;
using ridetest::ConditionFixture;

class FaresTest : public ConditionFixture {
protected:
    // The trip length and the fare go in before LevelComplete, because that call pays the fare and
    // writes both to the results screen.
    void Deliver(int fare, int tripLength) {
        GamePlayScript::TotalDistanceFromFinalPoint = tripLength;
        Ride().AddFair(fare);
        Ride().LevelComplete();
    }
    engine::Text& PopupOf(const engine::Ref<engine::SceneObject>& counter) {
        return *counter->transform.Child(1).Object().GetComponent<engine::Text>();
    }
};

// The balance rises by twice the fare, 100 + 2 * 9 = 118, while the result texts show the plain
// fare of 9.
TEST_F(FaresTest, ADeliveryPaysTwiceTheFareAndShowsItOnce) {
    StartCareerRide(100);
    Ride().FairObject->SetActive(true);
    // A used crash count and a disabled button are set up first, so the checks below can tell that
    // the delivery resets them.
    Ride().crashedCount = 5;
    Ride().DoubleRewardBtn->interactable = false;
    Deliver(9, 120);
    EXPECT_EQ(Ride().FairText->text, "9");
    EXPECT_EQ(GamePlayScript::TotalFair, 9);
    EXPECT_EQ(Coins(), 118);
    EXPECT_EQ(Ride().LevelCompleteCoinsText->text, "9");
    EXPECT_EQ(Ride().LevelCompleteTotalCoinsText->text, "9");
    EXPECT_EQ(Ride().DistanceTraveledText->text, "120");
    EXPECT_TRUE(Shown(Ride().levelcompleteScreen));
    EXPECT_FALSE(Shown(Ride().FairObject));
    EXPECT_EQ(Ride().crashedCount, 0);
    EXPECT_TRUE(Ride().DoubleRewardBtn->interactable);
    // The award is checked as a range, 100 to 119, and the stored total must match the number on
    // screen.
    const int xp = std::stoi(Ride().XpText->text);
    EXPECT_GE(xp, 100);
    EXPECT_LT(xp, 120);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), xp);
    EXPECT_EQ(Store().GetInt("CustomerDrop", 0), 1);
    EXPECT_EQ(Ride().customerPickCount, 1);
}

// The video adds 3 * 9 = 27 to the 18 already paid, and the button is switched off afterwards.
TEST_F(FaresTest, TheRewardVideoPaysThreeMoreFaresOnce) {
    StartCareerRide(0);
    Deliver(9, 120);
    Ride().DoubleReward();
    EXPECT_EQ(Coins(), 18 + 27);
    EXPECT_EQ(Ride().LevelCompleteTotalCoinsText->text, "27");
    EXPECT_FALSE(Ride().DoubleRewardBtn->interactable);
}

// A fare of 0 leaves the 40 coins alone, and the XP is exactly 100, the bottom of the range
// allowed for a paid trip.
TEST_F(FaresTest, AShortTripPaysNothingAndStillGivesXp) {
    StartCareerRide(40);
    Deliver(0, 50);
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(Ride().LevelCompleteTotalCoinsText->text, "0");
    EXPECT_EQ(Ride().XpText->text, "100");
}

// A crash costs 10 and the speed penalty 20, so 200 falls to 170 and then 150; the fare of 9 then
// adds 18 to give 168.
TEST_F(FaresTest, PenaltiesLowerTheBalanceWhenTheyHappenAndThePaymentAddsOnTop) {
    StartCareerRide(200);
    PlayerTriggerHandler::pickCustomer = true;
    const int after[] = {190, 180, 170};
    for (int expected : after) {
        Ride().Crashed();
        EXPECT_EQ(Coins(), expected);
    }
    Ride().SpeedCheck();
    EXPECT_EQ(Coins(), 150);
    Deliver(9, 120);
    EXPECT_EQ(Coins(), 168);
}

TEST_F(FaresTest, DeliveryCountersMakeAchievementsAvailable) {
    StartCareerRide(0);
    struct Expect {
        int delivery;
        int a0, a4, a5;
    };
    // Before each delivery the flags are cleared, so each row shows what that delivery sets.
    const Expect rows[] = {{1, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 1}, {10, 1, 0, 1}, {11, 0, 0, 1}, {15, 0, 1, 1}};
    int done = 0;
    for (const Expect& row : rows) {
        // Runs the deliveries between rows unchecked. For the row of 10, done is 5, so four run
        // here and the tenth is the one measured.
        while (done < row.delivery - 1) {
            Deliver(1, 120);
            ++done;
        }
        for (const char* key : {"Achievement0Available", "Achievement4Available", "Achievement5Available"})
            Store().SetInt(key, 0);
        Deliver(1, 120);
        ++done;
        SCOPED_TRACE("delivery " + std::to_string(row.delivery));
        EXPECT_EQ(Store().GetInt("CustomerDrop", 0), row.delivery);
        EXPECT_EQ(Store().GetInt("Achievement0Available", 0), row.a0);
        EXPECT_EQ(Store().GetInt("Achievement4Available", 0), row.a4);
        EXPECT_EQ(Store().GetInt("Achievement5Available", 0), row.a5);
    }
    EXPECT_EQ(Store().GetInt("GameEarnings", 0), 15000);
}

TEST_F(FaresTest, EarningsStopCountingOnceTheirAchievementIsClaimed) {
    StartCareerRide(0);
    Store().SetInt("Achievement5Claimed", 1);
    Deliver(3, 120);
    EXPECT_EQ(Store().GetInt("GameEarnings", 0), 0);
}

TEST_F(FaresTest, TheResultsSilenceTheVehicleUntilTheMoodIsReset) {
    StartCareerRide(0);
    // The horn is attached after the ride has started, so a list of sound sources gathered at
    // start-up would miss it.
    auto& horn = game::SpawnHandler::instance->taxi->CreateChild("Horn").AddComponent<engine::AudioSource>();
    Deliver(1, 120);
    EXPECT_FALSE(horn.Enabled());
    Ride().ResetEmojiMode();
    EXPECT_TRUE(horn.Enabled());
}

// 40 + 30 gives 70 and 70 - 50 gives 20; a second loss of 50 would go below zero, so it is refused
// as a whole rather than clamped.
TEST_F(FaresTest, XpGainAndLossWithTheirPopups) {
    StartCareerRide(0);
    Store().SetInt("Total_XP", 40);
    Ride().AddXP(30);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 70);
    EXPECT_EQ(PopupOf(Ride().XP).text, "+30");
    Ride().MinusXP(50);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 20);
    EXPECT_EQ(PopupOf(Ride().XP).text, "-50");
    Ride().MinusXP(50);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 20) << "too little XP: nothing stored";
    EXPECT_EQ(PopupOf(Ride().XP).text, "-50") << "the old pop-up text stays";
    EXPECT_FALSE(Shown(Ride().XP));
}

// With no Total_XP key, the coin balance of 500 serves as the starting value.
TEST_F(FaresTest, XpWithNothingStoredStartsFromTheCoinBalance) {
    StartCareerRide(500);
    Ride().AddXP(10);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 510);
}

TEST_F(FaresTest, CounterRoutinesShowTheCounterThenThePopupForAWhile) {
    StartCareerRide(0);
    Ride().AddXP(5);
    engine::SceneObject& popup = Ride().XP->transform.Child(1).Object();
    // The counter is still hidden at 0.3 s, is back with its pop-up by 0.6 s, and the pop-up is
    // gone by 1.9 s.
    RunSeconds(0.3f);
    EXPECT_FALSE(Shown(Ride().XP));
    RunSeconds(0.3f);
    EXPECT_TRUE(Shown(Ride().XP));
    EXPECT_TRUE(popup.ActiveSelf());
    RunSeconds(1.3f);
    EXPECT_FALSE(popup.ActiveSelf());

    Ride().ResetCoins();
    EXPECT_FALSE(Shown(Ride().Coins));
    RunSeconds(0.6f);
    EXPECT_TRUE(Shown(Ride().Coins));
    EXPECT_FALSE(Ride().Coins->transform.Child(1).Object().ActiveSelf()) << "no pop-up on a reset";
}

TEST_F(FaresTest, TheCountUpTextReachesTheStoredValue) {
    StartCareerRide(1234);
    engine::SceneObject& counter = ridetest::Hidden("Counter");
    auto& text = counter.AddComponent<engine::Text>("old");
    // The currency is chosen while the counter is still inactive, so it is in place when
    // activation clears the old text and starts the count.
    counter.AddComponent<game::CoinsText>().current = game::CoinsText::Currency::Balance;
    counter.SetActive(true);
    EXPECT_EQ(text.text, "");
    Frames(2);
    EXPECT_NE(text.text, "1234") << "counts up, not at once";
    RunSeconds(0.5f);
    EXPECT_EQ(text.text, "1234");
}

TEST_F(FaresTest, WithoutARewardedVideoNothingIsPaid) {
    StartCareerRide(0);
    Deliver(9, 120);
    Ride().ShowDoubleReward();
    Frames(5);
    EXPECT_EQ(Coins(), 18);
    EXPECT_TRUE(Ride().DoubleRewardBtn->interactable);
}

TEST_F(FaresTest, TheRewardButtonAsksForKind5AndAWatchedVideoPaysThroughTheDispatcher) {
    StartCareerRide(0);
    Deliver(9, 120);
    Ride().ShowDoubleReward();
    EXPECT_EQ(game::Data_Nal::AdType, 5);
    game::Data_Nal::RewardedAdWatched();
    EXPECT_EQ(Coins(), 45);
    EXPECT_EQ(Ride().LevelCompleteTotalCoinsText->text, "27");
    // The ad kind is static, so it is put back to 0 to keep 5 from reaching later tests.
    game::Data_Nal::AdType = 0;
}

}  // namespace
