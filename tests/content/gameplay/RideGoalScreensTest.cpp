/*
 * Plays missions, driving tests and a career ride in the day city and checks the screens that
 * announce, pass or fail them. Start sets the mode and level before the scene loads, then keeps
 * the running ride in a member. Tests press the cards' buttons through Tap and report events by
 * calling the ride directly. Next and Restart bring up a new ride, so the member must be fetched
 * again before it is used. The last test compares the button positions on every card.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/SpawnHandler.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::GamePlayScript;

// The day city with the ride on top, a mission or driving test chosen as the menu chooses it.
class RideGoalScreensTest : public testsupport::RuntimeFixture {
protected:
    void TearDown() override {
        // The mode is static and outlives the runtime, so it is put back to 3, the career ride,
        // for whatever test comes next.
        game::GameConstants::currentMode = 3;
        RuntimeFixture::TearDown();
    }
    // The key says which preference receives the level: "SelectedMission" with mode 4,
    // "SelectedDrivingTest" with mode 2. The career tests pass "Mode" with 1 and so store the
    // ride's mode through the same argument.
    void Start(int mode, const char* key, int level) {
        content::RegisterAll(Rt());
        game::GameConstants::currentMode = mode;
        engine::Prefs().SetInt(key, level);
        Rt().scenes.LoadNow("CityDay");
        Frames(10);
        ride = GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        RunSeconds(1.5f);  // past the start-up overlay
    }
    SceneObject& One(const std::string& path) {
        std::vector<SceneObject*> found = Rt().FindByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        // With nothing found, at() throws and ends the test after the path has been reported; with
        // duplicates the first one is used, though the test has already failed.
        return *found.at(0);
    }
    // A finger on the button's middle, as a player presses it.
    void Tap(const std::string& path) {
        const engine::Vec2 at = One(path).GetComponent<engine::RectTransform>()->CanvasBounds().Center();
        auto& ui = Rt().System<engine::UiSystem>();
        ui.PointerDown(3, at);
        ui.PointerUp(3, at);
    }
    // Mission 1's one customer carried as the vehicle's triggers and the customer would.
    void DeliverTheCustomer() {
        game::MissionGoal& mission = *ride->missionGoal;
        // CustomerPicked takes no argument, so the current customer has to be set first. The calls
        // then follow the ride's own order: picked up, destination placed, seated, client panel
        // accepted, timer stopped, level completed.
        GamePlayScript::_currentCustomer = mission.WaitingCustomer();
        ride->CustomerPicked();
        game::SpawnHandler::instance->SpawnFinalPosition();
        ride->CustomerSitInCar();
        ride->OK_ButtonPressedClientPanel();
        ride->StopTimer(false);
        ride->LevelComplete();
    }
    GamePlayScript* ride = nullptr;
};

TEST_F(RideGoalScreensTest, BothJudgesAreWiredToTheRidesPanelsAndTexts) {
    Start(4, "SelectedMission", 1);
    // The two goals have different types and a braced list needs a single one, hence the casts to
    // their base.
    for (game::RideGoal* goal : {static_cast<game::RideGoal*>(ride->missionGoal.Get()),
                                 static_cast<game::RideGoal*>(ride->drivingTestGoal.Get())}) {
        ASSERT_NE(goal, nullptr);
        EXPECT_TRUE(goal->progressText && goal->completeScreen && goal->completeTitle && goal->completeCoins &&
                    goal->completeXp && goal->nextButton && goal->failTitle && goal->failReason &&
                    goal->objectiveTitle);
        // Both judges must point at the same two texts of the one fail screen, which the ride
        // shares between them.
        EXPECT_EQ(goal->failTitle.Get(), One("LevelFailScreen/Card/Title").GetComponent<engine::Text>());
        EXPECT_EQ(goal->failReason.Get(), One("LevelFailScreen/Card/Message").GetComponent<engine::Text>());
    }
    EXPECT_EQ(ride->goal.Get(), ride->missionGoal.Get());
    EXPECT_EQ(One("ObjectiveScreen/Card/Title").GetComponent<engine::Text>()->text, "Mission 1");
    EXPECT_TRUE(One("Hud/GoalProgress").ActiveInHierarchy());
    EXPECT_EQ(One("GoalProgress/GoalProgressText").GetComponent<engine::Text>()->text, "Customer 1 / 1");
    EXPECT_TRUE(One("Environment/Missions/Mission1").ActiveSelf());
}

TEST_F(RideGoalScreensTest, APassedMissionsNextButtonStartsTheNextMission) {
    Start(4, "SelectedMission", 1);
    Tap("ObjectiveScreen/Card/OK");
    EXPECT_FALSE(ride->objectiveScreen->ActiveSelf());
    DeliverTheCustomer();
    ASSERT_TRUE(One("GamePlayCanvas/GoalCompleteScreen").ActiveSelf());
    EXPECT_EQ(One("GoalCompleteScreen/Card/Title").GetComponent<engine::Text>()->text, "Mission 1 complete");
    // The default is 1, so 2 can only come from a value stored when the mission was passed.
    EXPECT_EQ(engine::Prefs().GetInt("UnlockedMission", 1), 2);
    Tap("GoalCompleteScreen/Card/Next");
    EXPECT_EQ(engine::Prefs().GetInt("SelectedMission", 1), 2);
    Frames(20);
    // The city has been loaded again, and the pointer kept by Start belonged to the ride before
    // it.
    ride = GamePlayScript::_instance.Get();
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->goal);
    EXPECT_EQ(ride->goal->Level(), 2);
    // Reached by position, not by name: the text must stay the first child of the screen's first
    // child, or this looks at another object.
    EXPECT_EQ(ride->objectiveScreen->transform.Child(0).Child(0).Object().GetComponent<engine::Text>()->text,
              "Today's Misson! Pick and Drop 2 Customers.");
}

TEST_F(RideGoalScreensTest, AFailedTestShowsItsNameAndReasonAndRestartsTheSameTest) {
    Start(2, "SelectedDrivingTest", 2);
    Tap("ObjectiveScreen/Card/OK");
    ride->LevelFailed(game::RideFailure::HitCone);
    // The fail screen comes up after a delay, so time has to run before it is looked at.
    RunSeconds(1.5f);
    ASSERT_TRUE(ride->levelfailScreen->ActiveSelf());
    EXPECT_EQ(One("LevelFailScreen/Card/Title").GetComponent<engine::Text>()->text, "Advance test failed");
    EXPECT_EQ(One("LevelFailScreen/Card/Message").GetComponent<engine::Text>()->text, "You hit a cone");
    Tap("LevelFailScreen/Card/Restart");
    Frames(20);
    ride = GamePlayScript::_instance.Get();
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->goal);
    // The restart must keep the kind of ride as well as the level: the driving test's judge is in
    // charge again, not the mission's.
    EXPECT_EQ(ride->goal.Get(), ride->drivingTestGoal.Get());
    EXPECT_EQ(ride->goal->Level(), 2);
    EXPECT_FALSE(ride->levelfailScreen->ActiveSelf());
}

TEST_F(RideGoalScreensTest, ACareerRideKeepsItsOwnFailedScreen) {
    Start(3, "Mode", 1);
    EXPECT_FALSE(ride->goal);
    EXPECT_FALSE(One("Hud/GoalProgress").ActiveSelf());
    ride->LevelFailed(game::RideFailure::TimeUp);
    RunSeconds(1.5f);
    EXPECT_EQ(One("LevelFailScreen/Card/Title").GetComponent<engine::Text>()->text, "RIDE FAILED");
    // The failure was TimeUp, yet the message stays general: with no goal set, nothing fills in a
    // title or reason.
    EXPECT_EQ(One("LevelFailScreen/Card/Message").GetComponent<engine::Text>()->text, "The ride is over.");
}

TEST_F(RideGoalScreensTest, NoTwoButtonsOfARideScreenCoverEachOther) {
    Start(3, "Mode", 1);
    int screens = 0;
    for (engine::Transform* screen : One("GamePlayCanvas").transform.Children()) {
        engine::Transform* card = screen->Find("Card");
        if (!card) continue;
        ++screens;
        std::vector<std::pair<std::string, engine::Rect>> buttons;
        // The true takes in inactive buttons, which is needed because the screens are mostly
        // hidden while they are measured.
        for (engine::Button* b : card->Object().GetComponentsInChildren<engine::Button>(true))
            buttons.emplace_back(b->Object().Path(), b->Object().GetComponent<engine::RectTransform>()->CanvasBounds());
        // Starting j at i + 1 compares each pair once and no button with itself: three buttons
        // give 0-1, 0-2 and 1-2.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::Rect overlap = buttons[i].second.Intersect(buttons[j].second);
                EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() == 0.0f || overlap.Height() == 0.0f)
                    << buttons[i].first << " covers " << buttons[j].first;
            }
    }
    // Children without a Card are skipped, so this count keeps the test from passing after
    // checking few screens or none.
    EXPECT_GE(screens, 8);
}

}  // namespace
