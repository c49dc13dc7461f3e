/*
 * Checks how crashes, fuel and repairs change a running ride: the customer's mood, the coin
 * balance, the damage and fuel needles, and the panels that offer fuel, a repair or the store.
 * Each test starts a career ride with a chosen number of coins and then calls the ride's methods
 * directly or sets the fuel level. The offers for an empty tank appear when a frame runs, while
 * station checks open theirs at once. Coins live in the store, so paying, penalties and the test's
 * own changes all act on the same balance.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ads/Data_Nal.h"
#include "tests/game/ride/RideConditionScene.h"

namespace {

using game::GamePlayScript;
using game::PlayerTriggerHandler;
using ridetest::ConditionFixture;

// Adds nothing of its own; the helpers come from ConditionFixture and the class gives the tests
// their group name.
class VehicleConditionTest : public ConditionFixture {};

TEST_F(VehicleConditionTest, MoodFollowsTheCrashesWithACustomerAboard) {
    StartCareerRide(1000);
    // Must be set before the first crash, since crashes without a customer are not counted for the
    // mood.
    PlayerTriggerHandler::pickCustomer = true;
    // The mood shown after each crash; the faces carry the same names here.
    const char* expected[] = {"Happy", "Happy", "Scared", "Scared", "Sad", "Sad", "Angry", "Angry", "Angry", "Angry"};
    // The mood drops after every second crash: 1 and 2 are Happy, 3 and 4 Scared, 5 and 6 Sad, and
    // from 7 on it stays Angry. Ten crashes go two past the limit of the counter, which stops at
    // 8.
    for (int n = 0; n < 10; ++n) {
        Ride().Crashed();
        SCOPED_TRACE("crash " + std::to_string(n + 1));
        EXPECT_EQ(Ride().RideQualityText->text, expected[n]);
        EXPECT_EQ(Ride().EmojiMode->text, expected[n]);
        EXPECT_EQ(Ride().SmilieImg->sprite, expected[n]);
        EXPECT_EQ(Ride().SmilieImgGameplay->sprite, expected[n]);
        EXPECT_LE(Ride().crashedCount, 8);
    }
    EXPECT_EQ(Ride().crashedCount, 8);
}

TEST_F(VehicleConditionTest, ACrashWithoutACustomerCostsAndDamagesButKeepsTheMood) {
    StartCareerRide(100);
    // Set by hand to something other than the usual Happy, so that an unwanted update of the mood
    // would be noticed.
    Ride().RideQualityText->text = "Sad";
    Ride().Crashed();
    EXPECT_EQ(Ride().RideQualityText->text, "Sad");
    EXPECT_EQ(Ride().crashedCount, 0);
    // One crash costs 10 coins and adds 0.05 damage, with or without a customer.
    EXPECT_EQ(Coins(), 90);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.05f);
    EXPECT_EQ(PopupCount(), 1);
    RunSeconds(1.2f);
    EXPECT_EQ(PopupCount(), 0) << "the pop-up goes after 1 s";
}

TEST_F(VehicleConditionTest, ACrashInFreeModeChangesNothing) {
    StartCareerRide(100);
    // The customer is aboard and there are coins to lose, so the mode alone must keep the crash
    // from counting.
    Ride().NewcurrentMode = GamePlayScript::NewGameMode::FreeMode;
    PlayerTriggerHandler::pickCustomer = true;
    Ride().Crashed();
    EXPECT_EQ(Coins(), 100);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_EQ(Ride().crashedCount, 0);
    EXPECT_EQ(PopupCount(), 0);
}

TEST_F(VehicleConditionTest, DamageStopsAtOneWithTheArrowAtMinus100AndTheRepairOffer) {
    StartCareerRide(10000);
    // 19 crashes make 0.95, just short of a wreck, so no offer yet. Five more would add up to 1.2,
    // but the value stops at 1.
    for (int i = 0; i < 19; ++i) Ride().Crashed();
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    for (int i = 0; i < 5; ++i) Ride().Crashed();
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 1.0f);
    EXPECT_FLOAT_EQ(Ride().DamageArrowRotation, 100.0f);
    // The field holds 100 and the arrow is turned the other way. Angles are read back from 0 to
    // 360, so -100 appears as 360 - 100 = 260.
    EXPECT_NEAR(Ride().DamageArrow->transform.LocalEulerAngles().z, 260.0f, 1e-3f) << "-100 degrees";
    EXPECT_TRUE(Shown(Ride().DemagePanel));
}

TEST_F(VehicleConditionTest, PenaltiesNeverTakeTheBalanceBelowZero) {
    StartCareerRide(15);
    // The penalty is more than the 15 coins left, so the balance stops at 0; the pop-up is still
    // shown.
    Ride().SpeedCheck();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(PopupCount(), 1);
}

TEST_F(VehicleConditionTest, TheFuelNeedleFollowsTheLevelAndAnEmptyTankOpensTheOffer) {
    StartCareerRide(0);
    Fuel() = 0.5f;
    Frames(1);
    // Half a tank gives 0.5 * 135 = 67.5 degrees. The needle turns the negative way, so the angle
    // is read back as 292.5.
    EXPECT_FLOAT_EQ(Ride().fuelNeedleRotation, 67.5f);
    EXPECT_NEAR(Ride().fuelNeedle->transform.LocalEulerAngles().z, 360.0f - 67.5f, 1e-3f);
    EXPECT_FALSE(Shown(Ride().FuelPanel));
    Fuel() = 0.0f;
    Frames(1);
    EXPECT_TRUE(Shown(Ride().FuelPanel));
}

// A fuel level from 0 to 1 with the expected panel. The price is compared only when the refuel
// offer opens, so it is 0 in the cases with the full notice.
struct FuelCase {
    float level;
    bool fullNotice;
    int price;
};

TEST_F(VehicleConditionTest, GasStationOfferAndPriceByLevel) {
    // The prices fit 21 less twenty times the level, cut to whole coins: 0.98 gives 21 - 19.6 =
    // 1.4, so 1, and 0.5 gives 11. The limit for a full tank lies between 0.98 and 0.995.
    const FuelCase cases[] = {{1.0f, true, 0}, {0.995f, true, 0}, {0.98f, false, 1}, {0.5f, false, 11}, {0.0f, false, 21}};
    StartCareerRide(0);
    for (const FuelCase& c : cases) {
        SCOPED_TRACE(c.level);
        // Both panels are closed first, so that each round sees only the one opened for its own
        // level.
        Ride().FuelPanel->SetActive(false);
        Ride().FullFuelPanel->SetActive(false);
        Fuel() = c.level;
        Ride().CheckFuleStatus();
        EXPECT_EQ(Shown(Ride().FullFuelPanel), c.fullNotice);
        EXPECT_EQ(Shown(Ride().FuelPanel), !c.fullNotice);
        if (!c.fullNotice) {
            EXPECT_EQ(Ride().fuelPrice->text, "-" + std::to_string(c.price));
        }
    }
    Ride().HideFuelPanel();
    EXPECT_FALSE(Shown(Ride().FuelPanel));
}

TEST_F(VehicleConditionTest, PayingForFuelFillsTheTankOrOpensTheStore) {
    StartCareerRide(10);
    Fuel() = 0.5f;  // 11 coins
    Ride().CheckFuleStatus();
    // With 10 coins for a price of 11 the store opens on top, and the offer, the fuel and the
    // coins stay as they were.
    Ride().FuelFillOnCoins();
    EXPECT_TRUE(Shown(Ride().StorePanel));
    EXPECT_TRUE(Shown(Ride().FuelPanel));
    EXPECT_FLOAT_EQ(Fuel(), 0.5f);
    EXPECT_EQ(Coins(), 10);

    Store().SetInt("Coins", 30);
    // The offer is still open from before, so paying again works without another station check: 30
    // - 11 = 19.
    Ride().FuelFillOnCoins();
    EXPECT_FALSE(Shown(Ride().FuelPanel));
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    EXPECT_EQ(Coins(), 19);
}

TEST_F(VehicleConditionTest, TheRefuelOfferClosesOnlyWithFuelLeft) {
    StartCareerRide(0);
    Fuel() = 0.0f;
    Ride().FuelPanel->SetActive(true);
    Ride().CrossClickedFuelDialouge();
    EXPECT_TRUE(Shown(Ride().FuelPanel));
    EXPECT_TRUE(Shown(Ride().StorePanel));
    // Closed by hand, so the last check shows that closing with fuel left does not open the store
    // again.
    Ride().StorePanel->SetActive(false);
    Fuel() = 0.01f;
    Ride().CrossClickedFuelDialouge();
    EXPECT_FALSE(Shown(Ride().FuelPanel));
    EXPECT_FALSE(Shown(Ride().StorePanel));
}

// However an offer opens, by a station or by an empty tank or a wreck, it names its price.
TEST_F(VehicleConditionTest, AnOfferThatOpensByItselfNamesItsPrice) {
    StartCareerRide(0);
    // A wrong price on purpose; it would still be there if the offer opened without writing its
    // own.
    Ride().fuelPrice->text = "-0";
    Fuel() = 0.0f;
    Frames(1);
    ASSERT_TRUE(Shown(Ride().FuelPanel));
    EXPECT_EQ(Ride().fuelPrice->text, "-21");
    Ride().repairPrice->text = "-0";
    // Twenty crashes of 0.05 reach 1.0, where the repair offer opens without a visit to a station.
    // The crashes cost nothing here, as the balance is already 0.
    for (int i = 0; i < 20; ++i) Ride().Crashed();
    ASSERT_TRUE(Shown(Ride().DemagePanel));
    EXPECT_EQ(Ride().repairPrice->text, "-20");
}

// An empty tank reopens the refuel offer every frame and its Close opens the store: with too
// few coins and no video the player needs another way on.
TEST_F(VehicleConditionTest, AnEmptyTankWithNoCoinsAndNoVideoRidesOn) {
    struct Case {
        int coins;
        bool wayOn;
    };
    // An empty tank costs 21, so 20 coins are one too few and the way on is offered, while 21 are
    // just enough and it is not.
    for (const Case c : {Case{0, true}, Case{20, true}, Case{21, false}}) {
        SCOPED_TRACE(c.coins);
        StartCareerRide(c.coins);
        // Starts hidden, so if it is visible later the ride itself has shown it.
        Ride().fuelRideOn = ridetest::Hidden("FuelRideOn");
        Fuel() = 0.0f;
        Frames(1);
        ASSERT_TRUE(Shown(Ride().FuelPanel));
        EXPECT_EQ(Shown(Ride().fuelRideOn), c.wayOn);
        Ride().CrossClickedFuelDialouge();
        EXPECT_TRUE(Shown(Ride().StorePanel)) << "the close button keeps its rule";
        if (!c.wayOn) continue;
        Ride().RideOnEmpty();
        // The tank is still empty during these frames, so the offer would be back at once if
        // riding on did not hold it off.
        Frames(3);
        EXPECT_FALSE(Shown(Ride().FuelPanel));
        EXPECT_FALSE(Shown(Ride().StorePanel));
        EXPECT_FALSE(Shown(Ride().fuelRideOn));
        // A gas station still offers the fuel; once the tank has some, an empty one opens it again.
        Ride().CheckFuleStatus();
        EXPECT_TRUE(Shown(Ride().FuelPanel));
        Ride().HideFuelPanel();
        // One frame with some fuel ends the effect of riding on; the next empty tank is treated as
        // a new one.
        Fuel() = 0.1f;
        Frames(1);
        Fuel() = 0.0f;
        Frames(1);
        EXPECT_TRUE(Shown(Ride().FuelPanel));
    }
}

TEST_F(VehicleConditionTest, AWreckWithNoCoinsAndNoVideoRidesOn) {
    StartCareerRide(200);
    Ride().repairRideOn = ridetest::Hidden("RepairRideOn");
    // Twenty crashes at 10 coins and 0.05 damage each use up the 200 coins and reach a full wreck
    // together.
    for (int i = 0; i < 20; ++i) Ride().Crashed();  // 0 coins left
    Frames(1);
    ASSERT_TRUE(Shown(Ride().DemagePanel));
    EXPECT_TRUE(Shown(Ride().repairRideOn));
    Ride().CrossClickedRepairDialouge();
    ASSERT_TRUE(Shown(Ride().StorePanel));
    // Closes the offer, the store and its own button in one step, although the damage remains; the
    // frame after it must not bring the offer back.
    Ride().RideOnWrecked();
    Frames(1);
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    EXPECT_FALSE(Shown(Ride().StorePanel));
    EXPECT_FALSE(Shown(Ride().repairRideOn));
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 1.0f) << "riding on repairs nothing";
}

TEST_F(VehicleConditionTest, TheVideoRewardsFillAndRepair) {
    StartCareerRide(0);
    Fuel() = 0.2f;
    // Opened by hand, because a level of 0.2 does not open the offer by itself.
    Ride().FuelPanel->SetActive(true);
    // Called directly, as if the video had been watched; no advertisement is involved here.
    Ride().FillFuelOnVideo();
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    EXPECT_FALSE(Shown(Ride().FuelPanel));

    // Three crashes make only 0.15 damage, so this panel too has to be opened by hand. The reward
    // must then bring the damage and the arrow back to 0.
    for (int i = 0; i < 3; ++i) Ride().Crashed();
    Ride().DemagePanel->SetActive(true);
    Ride().RepairCompleteOnVideo();
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_NEAR(Ride().DamageArrow->transform.LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_FALSE(Shown(Ride().DemagePanel));
}

TEST_F(VehicleConditionTest, ServiceStationOfferAndRepairPrice) {
    StartCareerRide(100);
    // Nothing is damaged yet, so the station shows its notice and no repair offer.
    Ride().CheckRepairStatus();
    EXPECT_TRUE(Shown(Ride().CarUptoDatePanel));
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    Ride().Crashed();  // 90 coins left
    Ride().CheckRepairStatus();
    EXPECT_TRUE(Shown(Ride().DemagePanel));
    EXPECT_EQ(Ride().repairPrice->text, "-20");
    Ride().RepairCarOnCoins();
    // 90 - 20 = 70: the coins drop by exactly the price shown.
    EXPECT_EQ(Coins(), 70);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    // The panel is closed already; hiding it once more must simply do no harm.
    Ride().HideDemagePanel();
}

// The repair price hardly moves with the damage: 21 less a twentieth of it.
TEST_F(VehicleConditionTest, EveryDamageThatGetsTheOfferCostsTwentyCoins) {
    StartCareerRide(0);
    // Within this range the price before rounding stays between 20 and 21, for example 21 - 0.05 =
    // 20.95 at full damage, and it is cut to 20.
    for (const float damage : {0.02f, 0.05f, 0.1f, 0.35f, 0.5f, 0.75f, 0.95f, 1.0f}) {
        SCOPED_TRACE(damage);
        Ride().DemagePanel->SetActive(false);
        // Emptied so that the text of the round before cannot pass for a fresh price.
        Ride().repairPrice->text.clear();
        Ride().CarDamageValue = damage;
        Ride().CheckRepairStatus();
        EXPECT_TRUE(Shown(Ride().DemagePanel));
        EXPECT_EQ(Ride().repairPrice->text, "-20");
    }
}

// Paying with exactly the price is enough, and leaves nothing.
TEST_F(VehicleConditionTest, ExactlyThePriceInCoinsPaysForFuelAndForARepair) {
    StartCareerRide(11);
    Fuel() = 0.5f;  // 11 coins
    Ride().CheckFuleStatus();
    Ride().FuelFillOnCoins();
    EXPECT_FALSE(Shown(Ride().StorePanel));
    EXPECT_FALSE(Shown(Ride().FuelPanel));
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    EXPECT_EQ(Coins(), 0);

    // Set to exactly the repair price, so the balance must end at 0 without the store opening.
    Store().SetInt("Coins", 20);
    Ride().CarDamageValue = 0.6f;
    Ride().CheckRepairStatus();
    Ride().RepairCarOnCoins();
    EXPECT_FALSE(Shown(Ride().StorePanel));
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(VehicleConditionTest, TooFewCoinsForARepairOpensTheStoreAndChangesNothing) {
    // The crash takes 10 of the 25 coins, and the 15 left are fewer than the 20 a repair costs.
    StartCareerRide(25);
    Ride().Crashed();  // 15 coins left
    Ride().CheckRepairStatus();
    Ride().RepairCarOnCoins();
    EXPECT_TRUE(Shown(Ride().StorePanel));
    EXPECT_TRUE(Shown(Ride().DemagePanel));
    EXPECT_EQ(Coins(), 15);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.05f);
}

TEST_F(VehicleConditionTest, TheRepairOfferClosesOnlyBelowAWreck) {
    StartCareerRide(1000);
    for (int i = 0; i < 20; ++i) Ride().Crashed();
    ASSERT_FLOAT_EQ(Ride().CarDamageValue, 1.0f);
    // A wreck cannot be closed away: the offer stays and the store opens on top of it.
    Ride().CrossClickedRepairDialouge();
    EXPECT_TRUE(Shown(Ride().DemagePanel));
    EXPECT_TRUE(Shown(Ride().StorePanel));
    Ride().StorePanel->SetActive(false);
    // The repair takes the damage to 0 and the next crash makes it 0.05, so the vehicle is damaged
    // but far from a wreck.
    Ride().RepairCarOnCoins();
    Ride().Crashed();
    // Opened by hand, since a single crash does not bring up the offer.
    Ride().DemagePanel->SetActive(true);
    Ride().CrossClickedRepairDialouge();
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    EXPECT_FALSE(Shown(Ride().StorePanel));
}

TEST_F(VehicleConditionTest, ResetEmojiModeBringsBackHappyAndTheVehiclesSounds) {
    StartCareerRide(1000);
    PlayerTriggerHandler::pickCustomer = true;
    // Seven crashes are enough for Angry, so the Happy checked below must come from the reset.
    for (int i = 0; i < 7; ++i) Ride().Crashed();
    auto& source = engine::SceneObject::Create("Horn").AddComponent<engine::AudioSource>();
    // Switched off before it joins the ride's list, so the reset has to find it there and switch
    // it on again.
    source.SetEnabled(false);
    Ride().allAudioSource.emplace_back(source);
    Ride().SmilyObj->SetActive(true);
    Ride().ResetEmojiMode();
    EXPECT_EQ(Ride().RideQualityText->text, "Happy");
    EXPECT_EQ(Ride().EmojiMode->text, "Happy");
    EXPECT_EQ(Ride().SmilieImgGameplay->sprite, "Happy");
    EXPECT_FALSE(Shown(Ride().SmilyObj));
    EXPECT_TRUE(source.Enabled());
}

TEST_F(VehicleConditionTest, TheVideoButtonsAskForTheirKindsAndTheDispatcherPaysThem) {
    StartCareerRide(0);
    Fuel() = 0.3f;
    Ride().CheckFuleStatus();
    Ride().WatchVideoToFillFuelCar();
    // The button only records which reward is wanted, 4 for fuel and 3 for a repair.
    // RewardedAdWatched reads that number to decide what to give, so the button has to come before
    // it.
    EXPECT_EQ(game::Data_Nal::AdType, 4);
    game::Data_Nal::RewardedAdWatched();
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    EXPECT_FALSE(Shown(Ride().FuelPanel));

    Ride().Crashed();
    Ride().CheckRepairStatus();
    Ride().WatchVideoToRepairCar();
    EXPECT_EQ(game::Data_Nal::AdType, 3);
    game::Data_Nal::RewardedAdWatched();
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_FALSE(Shown(Ride().DemagePanel));
    EXPECT_EQ(Coins(), 0) << "videos cost nothing";
    // The number is static and outlives the test, so it is put back to 0 for whatever runs next.
    game::Data_Nal::AdType = 0;
}

}  // namespace
