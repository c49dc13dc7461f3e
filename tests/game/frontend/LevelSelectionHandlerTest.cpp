/*
 * Tests the menu's mode screen: buying modes, opening their level panels, starting rides and
 * sliding the mission row. MenuFixture builds the scene and exposes its objects through parts, and
 * PlayLevelSelection opens the screen. Purchases, unlocked counts and chosen levels go through the
 * preference store, while the mode of the ride goes into GameConstants. The table tests call
 * RestartInMenu for each row so that the screen starts fresh, and scene loads and slides need
 * frames to run before their results can be checked.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using menutest::MenuFixture;

class ModeScreenTest : public MenuFixture {
protected:
    void OpenModes() {
        OpenMenu();
        parts.script->PlayLevelSelection();
        Frames(1);
    }
    // Counts the buttons that can be pressed among the row's direct children. Each child must
    // carry a Button, because the result is used directly.
    int EnabledLevels(const Ref<SceneObject>& row) {
        int n = 0;
        for (int i = 0; i < row->transform.ChildCount(); ++i)
            if (row->transform.Child(i).Object().GetComponent<engine::Button>()->interactable) ++n;
        return n;
    }
    // 0 at rest and negative once the row has moved to the left.
    float RowX() { return parts.missionRow->GetComponent<engine::RectTransform>()->anchoredPosition.x; }
};

TEST_F(ModeScreenTest, BuyingAModeCostsItsPriceOnceThereAreEnoughCoins) {
    struct Case {
        void (game::LevelSelectionHandler::*buy)();
        const char* key;
        int coins;
        bool bought;
    };
    // Each mode has two rows, one coin short and then exactly the price, so having just the price
    // is enough. The refused row comes first, while the mode's key is still unset.
    const Case cases[] = {
        {&game::LevelSelectionHandler::UnlockCareerMode, "UnlockedCareerMode", 499, false},
        {&game::LevelSelectionHandler::UnlockCareerMode, "UnlockedCareerMode", 500, true},
        {&game::LevelSelectionHandler::UnlockMissionMode, "UnlockedMissionMode", 999, false},
        {&game::LevelSelectionHandler::UnlockMissionMode, "UnlockedMissionMode", 1000, true},
        {&game::LevelSelectionHandler::UnlockDrivingtestMode, "UnlockedDrivingTestMode", 99, false},
        {&game::LevelSelectionHandler::UnlockDrivingtestMode, "UnlockedDrivingTestMode", 100, true},
    };
    // One price for each pair of rows, read with i / 2: rows 0 and 1 use 500, rows 2 and 3 use
    // 1000, rows 4 and 5 use 100. New rows must keep that pairing.
    const int prices[] = {500, 1000, 100};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.coins));
        RestartInMenu();
        parts.script->PlayLevelSelection();
        // Cleared so that a refusal logged for an earlier row cannot match the check below.
        engine::Log::Clear();
        Store().SetInt("Coins", c.coins);
        ((*parts.modes).*c.buy)();
        EXPECT_EQ(Store().GetInt(c.key), c.bought ? 1 : 0);
        EXPECT_EQ(Store().GetInt("Coins"), c.bought ? c.coins - prices[i / 2] : c.coins);
        EXPECT_EQ(engine::Log::Contains("Sorry Insufficient Coins"), !c.bought);
        // A refused purchase opens the watch-video panel, and a successful one leaves it closed.
        EXPECT_EQ(parts.watchVideo->ActiveSelf(), !c.bought);
        ++i;
    }
}

TEST_F(ModeScreenTest, ABoughtModeHidesItsBuyButtonAndOpens) {
    OpenModes();
    EXPECT_TRUE(parts.careerBuy->ActiveSelf());
    EXPECT_FALSE(parts.careerButton->interactable);
    Store().SetInt("Coins", 500);
    parts.modes->UnlockCareerMode();
    // The purchase shows at once, without reopening the screen.
    EXPECT_FALSE(parts.careerBuy->ActiveSelf());
    EXPECT_TRUE(parts.careerButton->interactable);
    // The menu's own copy of the balance follows too: 500 - 500 = 0.
    EXPECT_EQ(parts.script->totalCoins, 0);
    // The others stay locked.
    EXPECT_TRUE(parts.missionBuy->ActiveSelf());
    EXPECT_FALSE(parts.missionButton->interactable);
    EXPECT_TRUE(parts.testBuy->ActiveSelf());
}

TEST_F(ModeScreenTest, ModesBoughtInAnEarlierRunAreOpen) {
    Store().SetInt("UnlockedMissionMode", 1);
    Store().SetInt("UnlockedDrivingTestMode", 1);
    OpenModes();
    EXPECT_FALSE(parts.missionBuy->ActiveSelf());
    EXPECT_TRUE(parts.missionButton->interactable);
    EXPECT_TRUE(parts.testButton->interactable);
    // No key was stored for career mode, so it stays locked next to the two that are open.
    EXPECT_FALSE(parts.careerButton->interactable);
}

TEST_F(ModeScreenTest, LevelButtonsFollowTheStoredCounts) {
    struct Case {
        int stored;  // -1: nothing stored
        int missions;
        int tests;
    };
    // With nothing stored one level is open, but a stored 0 opens none. Counts stop at the number
    // of buttons, so 9 gives 5 missions and 3 tests. The rows write the keys without removing
    // them, so the one with nothing stored comes first.
    const Case cases[] = {{-1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {3, 3, 3}, {5, 5, 3}, {9, 5, 3}};
    for (const Case& c : cases) {
        RestartInMenu();
        if (c.stored >= 0) {
            Store().SetInt("UnlockedMission", c.stored);
            Store().SetInt("UnlockedDrivingTest", c.stored);
        }
        parts.script->PlayLevelSelection();
        parts.modes->MissionModeClicked();
        EXPECT_EQ(EnabledLevels(parts.missionRow), c.missions) << "stored " << c.stored;
        EXPECT_TRUE(parts.missionPanel->ActiveSelf());
        EXPECT_FALSE(parts.modePanel->ActiveSelf());
        parts.modes->DrivingLicenseModeClicked();
        EXPECT_EQ(EnabledLevels(parts.testRow), c.tests) << "stored " << c.stored;
        EXPECT_TRUE(parts.testPanel->ActiveSelf());
    }
}

TEST_F(ModeScreenTest, ReopeningTheScreenShowsTheModesAgain) {
    OpenModes();
    parts.modes->MissionModeClicked();
    // Leaves from the mission panel, so the reopened screen has a sub-panel to reset.
    parts.script->BacktoMM();
    parts.script->PlayLevelSelection();
    EXPECT_TRUE(parts.modePanel->ActiveSelf());
    EXPECT_FALSE(parts.missionPanel->ActiveSelf());
    EXPECT_FALSE(parts.testPanel->ActiveSelf());
}

TEST_F(ModeScreenTest, StartingARideRecordsItsModeAndLoadsTheRide) {
    struct Case {
        // A plain function pointer, so the lambdas capture nothing; they bring calls with and
        // without a level number to one signature.
        void (*start)(game::LevelSelectionHandler&);
        int code;
        const char* key;  // stored level, or null
        const char* log;
    };
    const Case cases[] = {
        {[](game::LevelSelectionHandler& h) { h.FreeModeClicked(); }, 1, nullptr, "FreeModeScene Load"},
        {[](game::LevelSelectionHandler& h) { h.CareerModeClicked(); }, 3, nullptr, "CareerModeScene Load"},
        {[](game::LevelSelectionHandler& h) { h.DrivingTestPlayLevel(2); }, 2, "SelectedDrivingTest",
         "Driving Test Mode Load"},
        {[](game::LevelSelectionHandler& h) { h.MissionsPlayLevel(4); }, 4, "SelectedMission", "Mission Mode Load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        RestartInMenu();
        Store().SetInt("Mode", 1);
        parts.script->PlayLevelSelection();
        // Set to 0, which no row expects, so the code checked below must come from this start.
        game::GameConstants::currentMode = 0;
        engine::Log::Clear();
        c.start(*parts.modes);
        EXPECT_EQ(game::GameConstants::currentMode, c.code);
        if (c.key) {
            // The level passed in the test row is 2 and in the mission row 4, the same numbers as
            // their mode codes.
            EXPECT_EQ(Store().GetInt(c.key), c.code == 2 ? 2 : 4);
        }
        EXPECT_TRUE(engine::Log::Contains(c.log));
        // Free ride and career leave the stored mode to the menu's mode buttons.
        EXPECT_EQ(Store().GetInt("Mode"), 1);
        // Loading is spread over frames, so this waits up to 20 of them and stops as soon as the
        // ride is there.
        for (int i = 0; i < 20 && !Rt().scenes.IsLoaded("_GamePlay"); ++i) Frames(1);
        EXPECT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    }
}

TEST_F(ModeScreenTest, TheMissionRowSlidesInSteps) {
    OpenModes();
    parts.modes->MissionModeClicked();
    // Disabled by hand so that the check after the slide shows the slide enabling it.
    parts.left->GetComponent<engine::Button>()->interactable = false;
    parts.modes->MissionMoveRight();
    // 0.1 s before the first step, then a step of 50 every 0.1 s up to 850.
    RunSeconds(0.15f, 0.01f);
    EXPECT_FLOAT_EQ(RowX(), 0.0f);
    RunSeconds(0.1f, 0.01f);
    EXPECT_FLOAT_EQ(RowX(), -50.0f);
    RunSeconds(2.0f, 0.01f);
    // 850 / 50 = 17 steps of 0.1 s, which fit well within the 2.25 s run so far.
    EXPECT_FLOAT_EQ(RowX(), -850.0f);
    EXPECT_TRUE(parts.left->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(parts.right->GetComponent<engine::Button>()->interactable);
    parts.modes->MissionMoveLeft();
    RunSeconds(0.15f, 0.01f);
    // Moving back has the same delay: the row is still at the far end after 0.15 s.
    EXPECT_FLOAT_EQ(RowX(), -850.0f);
    RunSeconds(2.0f, 0.01f);
    EXPECT_FLOAT_EQ(RowX(), 0.0f);
    EXPECT_TRUE(parts.right->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(parts.left->GetComponent<engine::Button>()->interactable);
}

}  // namespace
