/*
 * Exercises an AchievementsManager on a hidden menu panel and checks what it shows, stores and
 * pays. State passes through the preference store: a test writes the earned and claimed keys, and
 * opening the panel makes the manager turn them into buttons, images and a notification light.
 * Claims write back to the same store and pay into the Coins balance. Build has to run before the
 * panel is opened, refreshed or claimed from, because it creates the menu and the entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/frontend/AchievementsManager.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::SceneObject;
using game::AchievementsManager;

// The test menu with an achievements panel of seven entries paying 100, 200, ... 700 coins.
class AchievementsTest : public menutest::MenuFixture {
protected:
    // The panel is inactive before the manager is added, so the entries and the light are in place
    // by the time it is first shown.
    AchievementsManager& Build() {
        OpenMenu();
        SceneObject& panel = SceneObject::Create("Achievements");
        panel.SetActive(false);
        auto& manager = panel.AddComponent<AchievementsManager>();
        for (int i = 0; i < 7; ++i) {
            SceneObject& entry = panel.CreateChild("Award" + std::to_string(i));
            manager.achievements.push_back({.claimButton = entry.CreateChild("Claim"),
                                            .claimedImage = entry.CreateChild("Claimed"),
                                            .reward = 100 * (i + 1)});
        }
        // The light is a separate object, not a child of the panel, so it can be lit while the
        // panel is hidden.
        SceneObject& light = SceneObject::Create("Light");
        light.SetActive(false);
        manager.notification = light;
        return manager;
    }
    void Open(AchievementsManager& m) {
        // Hiding first makes this a new opening even when the panel is already shown.
        m.Object().SetActive(false);
        m.Object().SetActive(true);
    }
    static void Earn(int i) { Store().SetInt("Achievement" + std::to_string(i) + "Available", 1); }
    static bool Shown(const engine::Ref<SceneObject>& o) { return o->ActiveSelf(); }
};

TEST_F(AchievementsTest, TheStoredKeysGiveEachEntryItsState) {
    struct Case {
        int available, claimed;
        bool button, image, light;
    };
    // The rows run one after another on the same manager, so each also checks that the look left
    // by the row before is replaced.
    const Case cases[] = {
        {0, 0, false, false, false},  // not earned
        {1, 0, true, false, true},    // earned and claimable
        {1, 1, false, true, false},   // claimed, earned again since
        {0, 1, false, true, false},   // claimed
        {2, 0, false, false, false},  // a value other than 1 is not earned
    };
    AchievementsManager& m = Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.available) + "/" + std::to_string(c.claimed));
        Store().SetInt("Achievement2Available", c.available);
        Store().SetInt("Achievement2Claimed", c.claimed);
        Open(m);
        EXPECT_EQ(Shown(m.achievements[2].claimButton), c.button);
        EXPECT_EQ(Shown(m.achievements[2].claimedImage), c.image);
        EXPECT_EQ(Shown(m.notification), c.light);
        // Stays false even in the row where the light is on.
        EXPECT_FALSE(m.canNotify);
        EXPECT_FALSE(Shown(m.achievements[3].claimButton));
    }
}

TEST_F(AchievementsTest, AClaimPaysOnceStoresItsKeysAndShowsTheNewBalance) {
    Store().SetInt("Coins", 40);
    Earn(4);
    AchievementsManager& m = Build();
    Open(m);
    m.ClaimAchievement(4);
    EXPECT_TRUE(engine::Log::Contains("Claimed"));
    EXPECT_EQ(Store().GetInt("Achievement4Claimed", 0), 1);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(Store().GetInt("Achievement4Available", -1), 0);
    // Entry 4 pays 100 * (4 + 1) = 500 on top of the 40 stored at the start.
    EXPECT_EQ(Store().GetInt("Coins", 0), 540);
    EXPECT_EQ(parts.coins->text, "540");
    EXPECT_FALSE(Shown(m.achievements[4].claimButton));
    EXPECT_TRUE(Shown(m.achievements[4].claimedImage));
    // Earned again later, it stays claimed and pays nothing more.
    Earn(4);
    Open(m);
    EXPECT_FALSE(Shown(m.achievements[4].claimButton));
    EXPECT_TRUE(Shown(m.achievements[4].claimedImage));
    EXPECT_FALSE(Shown(m.notification));
    EXPECT_EQ(Store().GetInt("Coins", 0), 540);
}

TEST_F(AchievementsTest, AnyClaimPutsTheLightOutUntilThePanelOpensAgain) {
    Earn(1);
    Earn(3);
    AchievementsManager& m = Build();
    Open(m);
    EXPECT_TRUE(Shown(m.notification));
    m.ClaimAchievement(1);
    // Entry 3 can still be claimed here, so a dark light does not mean that nothing is left;
    // opening the panel works it out again.
    EXPECT_FALSE(Shown(m.notification));
    EXPECT_TRUE(Shown(m.achievements[3].claimButton));
    Open(m);
    EXPECT_TRUE(Shown(m.notification));
    m.ClaimAchievement(3);
    Open(m);
    EXPECT_FALSE(Shown(m.notification));
    EXPECT_EQ(Store().GetInt("Coins", 0), 200 + 400);
}

TEST_F(AchievementsTest, TheLightCanBeSetBeforeThePanelFirstOpens) {
    Earn(6);
    AchievementsManager& m = Build();
    EXPECT_FALSE(Shown(m.notification));
    // Called directly while the panel is inactive: the light goes on and the panel stays hidden.
    m.RefreshAchievements();
    EXPECT_TRUE(Shown(m.notification));
    EXPECT_FALSE(m.Object().ActiveSelf());
}

TEST_F(AchievementsTest, AnEntryTheSceneLacksIsLoggedAndPaysNothing) {
    AchievementsManager& m = Build();
    Open(m);
    // Valid indices run from 0 to 6, so these are the nearest ones outside on either side.
    for (int i : {-1, 7}) {
        m.ClaimAchievement(i);
        EXPECT_TRUE(engine::Log::Contains("no achievement " + std::to_string(i) + " to claim"));
        EXPECT_FALSE(Store().HasKey("Achievement" + std::to_string(i) + "Claimed"));
    }
    EXPECT_EQ(Store().GetInt("Coins", 0), 0);
}

}  // namespace
