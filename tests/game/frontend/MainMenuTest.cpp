/*
 * Opens the main menu built by MenuFixture, calls its handlers as buttons would, and checks the
 * outcome in the preference store, the panels, the coin text, the log and the runtime's quit
 * request. A test calls OpenMenu() before it uses parts, because loading the scene is what fills
 * them; a value the menu must read at its start is stored before that call. Daily rewards reach
 * the menu through the static event onClaimPrize, so the tests raise that event themselves and
 * need no rewards screen.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "game/frontend/VehicleSelection.h"
#include "packages/daily_rewards/DailyRewards.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::SceneObject;
using menutest::MenuFixture;

float MasterVolume() { return engine::Runtime::Current().System<engine::AudioSystem>().MasterVolume(); }

TEST_F(MenuFixture, FirstStartAsksForConsentAndStoresTheSoundDefaults) {
    OpenMenu();
    EXPECT_TRUE(parts.policy->ActiveSelf());
    EXPECT_FLOAT_EQ(Store().GetFloat("Sound"), 1.0f);
    EXPECT_TRUE(Store().HasKey("Controls"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Store().GetInt("Controls", -1), 0);
    // "SoundVol" is 0.5 after the first start, but the menu's own "Sound" sets the volume.
    EXPECT_FLOAT_EQ(Store().GetFloat("SoundVol"), 0.5f);
    EXPECT_FLOAT_EQ(MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    // The menu's music in place of the ride's.
    EXPECT_TRUE(parts.menuMusic->IsPlaying());
    // BuildMenu() leaves the ride's looping source playing, so it is the opening of the menu that
    // has to stop it.
    EXPECT_FALSE(parts.rideMusic->IsPlaying());
}

TEST_F(MenuFixture, AcceptedConsentNeverShowsAgainAndDecliningQuits) {
    OpenMenu();
    parts.menu->AcceptPolicy();
    EXPECT_FALSE(parts.policy->ActiveSelf());
    EXPECT_EQ(Store().GetInt("PrivacyPolicy"), 1);
    // The restart rebuilds the scene and refills parts, so the checks below look at a new menu
    // that knows of the consent only through the store.
    RestartInMenu();
    EXPECT_FALSE(parts.policy->ActiveSelf());
    EXPECT_FALSE(Rt().QuitRequested());
    parts.menu->DeclinePolicy();
    EXPECT_TRUE(Rt().QuitRequested());
}

TEST_F(MenuFixture, StoredMenuVolumeIsApplied) {
    // Stored before the menu opens, since the menu applies the volume when it starts.
    Store().SetFloat("Sound", 0.3f);
    OpenMenu();
    EXPECT_FLOAT_EQ(MasterVolume(), 0.3f);
}

TEST_F(MenuFixture, DailyRewardsPayTheirDay) {
    struct Case {
        int day;
        int coins;       // added
        int coinsToAdd;  // remembered for the double-reward video
    };
    // Day 5 turns 100 coins into 12100 and leaves 12000 in coinsToAdd. Days 0, 8 and -3 have no
    // reward: the balance stays 100 and coinsToAdd stays 77.
    const Case cases[] = {{1, 1000, 1000}, {2, 2000, 2000}, {3, 3000, 3000}, {4, 5000, 5000},
                          {5, 12000, 12000}, {6, 15000, 15000}, {0, 0, 77}, {8, 0, 77}, {-3, 0, 77}};
    OpenMenu();
    for (const Case& c : cases) {
        // The balance is reset for each case, so the sums do not build on one another.
        Store().SetInt("Coins", 100);
        // No reward is 77, so a field the claim left alone can be told from one it wrote.
        parts.menu->coinsToAdd = 77;
        packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(c.day);
        EXPECT_EQ(Store().GetInt("Coins"), 100 + c.coins) << "day " << c.day;
        EXPECT_EQ(parts.menu->coinsToAdd, c.coinsToAdd) << "day " << c.day;
        // No frame runs between the claim and this check, so the claim itself has to refresh the
        // text.
        if (c.coins > 0) {
            EXPECT_EQ(parts.coins->text, std::to_string(100 + c.coins)) << "day " << c.day;
        }
    }
    EXPECT_TRUE(engine::Log::Contains("Day.... : 5"));
}

TEST_F(MenuFixture, DaySevenUnlocksTaxiThreeAndSpendsTheDoubleButton) {
    OpenMenu();
    SceneObject& screen = SceneObject::Create("Vehicles");
    auto& vehicles = screen.AddComponent<game::VehicleSelection>();
    vehicles.vehicles.resize(5);
    Frames(1);
    // Day seven pays with the vehicle, so these 40 coins must come out unchanged.
    Store().SetInt("Coins", 40);
    packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(7);
    EXPECT_EQ(Store().GetInt("Coins"), 40);
    EXPECT_EQ(Store().GetInt("Vehicle3"), 1);
    EXPECT_FALSE(parts.doubleReward->interactable);
    EXPECT_FALSE(parts.doubleReward->GetComponent<engine::PulseAnimation>()->Enabled());
}

TEST_F(MenuFixture, DaySevenWithoutTheVehicleScreenLeavesTaxiThreeLocked) {
    OpenMenu();
    // With no VehicleSelection in the scene nothing is unlocked, yet the claim still disables the
    // double button.
    packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(7);
    EXPECT_EQ(Store().GetInt("Vehicle3"), 0);
    EXPECT_FALSE(parts.doubleReward->interactable);
}

TEST_F(MenuFixture, TheDoubleRewardVideoPaysTheLastRewardAgain) {
    OpenMenu();
    packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(5);
    EXPECT_EQ(Store().GetInt("Coins"), 12000);
    parts.menu->WatchVideoToDoubleReward();
    EXPECT_EQ(game::Data_Nal::AdType, 9);
    // Reports the video as watched. The 12000 of day 5 plus the same 12000 again makes 24000.
    game::Data_Nal::RewardedAdWatched();
    EXPECT_EQ(Store().GetInt("Coins"), 24000);
    EXPECT_EQ(parts.coins->text, "24000");
}

TEST_F(MenuFixture, TheClaimEventReachesTheMenuOnlyWhileItIsEnabled) {
    OpenMenu();
    parts.menu->SetEnabled(false);
    packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(1);
    EXPECT_EQ(Store().GetInt("Coins"), 0);
    // Enabling the menu again neither replays the missed claim nor subscribes twice: one more
    // claim of day 1 gives 1000, not 2000.
    parts.menu->SetEnabled(true);
    packages::daily_rewards::DailyRewards::onClaimPrize.Invoke(1);
    EXPECT_EQ(Store().GetInt("Coins"), 1000);
}

TEST_F(MenuFixture, TheCoinCounterFollowsTheStoredBalanceEveryFrame) {
    OpenMenu();
    Store().SetInt("Coins", 4321);
    // The store was changed behind the menu's back, so the text catches up with the next frame.
    Frames(1);
    EXPECT_EQ(parts.coins->text, "4321");
}

TEST_F(MenuFixture, SelectModeStoresTheRideMode) {
    OpenMenu();
    parts.menu->SelectMode(1);
    EXPECT_EQ(Store().GetInt("Mode"), 1);
    parts.menu->SelectMode(0);
    // The default of -1 proves that mode 0 was really written.
    EXPECT_EQ(Store().GetInt("Mode", -1), 0);
}

TEST_F(MenuFixture, QuitDialogAnswers) {
    OpenMenu();
    parts.menu->Quit();
    EXPECT_TRUE(parts.quit->ActiveSelf());
    parts.menu->QuitNo();
    EXPECT_FALSE(parts.quit->ActiveSelf());
    EXPECT_FALSE(Rt().QuitRequested());
    parts.menu->QuitYes();
    EXPECT_TRUE(Rt().QuitRequested());
}

TEST_F(MenuFixture, AnEmptyPolicyAddressOpensNothing) {
    OpenMenu();
    // Drops the lines written while the menu opened, so both checks see just what the link call
    // logs.
    engine::Log::Clear();
    parts.menu->PrivacyPolicyLink();
    EXPECT_TRUE(engine::Log::Contains("no address is set"));
    EXPECT_FALSE(engine::Log::Contains("open "));
}

}  // namespace
