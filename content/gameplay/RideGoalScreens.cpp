// The mission and driving-test parts of the ride's interface: the progress line of the head-up
// display, the passed panel, and the failed screen's and objective screen's texts they write.
#include <functional>

#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/RideGoal.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

struct GoalUi {
    engine::Ref<engine::Text> progress;
    engine::Ref<SceneObject> complete;
    engine::Ref<engine::Text> title, coins, xp;
    engine::Ref<SceneObject> next;
    engine::Ref<engine::Text> failTitle, failReason, objectiveTitle;
};

// The text of the label called `name` on a screen's card.
engine::Ref<engine::Text> CardText(const engine::Ref<SceneObject>& screen, const char* name) {
    if (!screen || screen->transform.ChildCount() == 0) return {};
    engine::Transform* found = CardOf(*screen).transform.Find(name);
    return found ? engine::Ref<engine::Text>(found->Object().GetComponent<engine::Text>()) : engine::Ref<engine::Text>();
}

// A caption on the left of a card's line and its value on the right; the value is returned.
engine::Text& Row(SceneObject& card, const char* name, const char* caption, float y) {
    Label(card, std::string(name) + "Caption", caption, 30, {0.32f, y}, {280.0f, 48.0f}, kDim).alignment =
        engine::TextAlignment::MiddleLeft;
    engine::Text& value = Label(card, name, "+0", 36, {0.68f, y}, {280.0f, 48.0f}, kGold);
    value.alignment = engine::TextAlignment::MiddleRight;
    value.bold = true;
    return value;
}

void Wire(game::RideGoal& goal, const GoalUi& ui) {
    goal.progressText = ui.progress;
    goal.completeScreen = ui.complete;
    goal.completeTitle = ui.title;
    goal.completeCoins = ui.coins;
    goal.completeXp = ui.xp;
    goal.nextButton = ui.next;
    goal.failTitle = ui.failTitle;
    goal.failReason = ui.failReason;
    goal.objectiveTitle = ui.objectiveTitle;
}

}  // namespace

void BuildGoalScreens(Build& b) {
    GoalUi ui;
    // Under the objective line, between the clock and the fare.
    SceneObject* hud = b.canvas.transform.Find("Hud") ? &b.canvas.transform.Find("Hud")->Object() : &b.canvas;
    SceneObject& box = Box(*hud, "GoalProgress", {0.5f, 1.0f}, {260.0f, 52.0f}, kHud, {0.0f, -kMargin - 64.0f}, kRadius);
    engine::Text& progress = Label(box, "GoalProgressText", "", 22, Vec2(0.5f), {250.0f, 48.0f}, kText);
    progress.bold = true;
    box.SetActive(false);
    ui.progress = progress;

    SceneObject& screen = Screen(b.canvas, "GoalCompleteScreen", {720.0f, 470.0f}, "COMPLETE");
    SceneObject& card = CardOf(screen);
    ui.title = card.transform.Find("Title")->Object().GetComponent<engine::Text>();
    ui.title->color = kGold;
    Label(card, "Message", "Well ridden!", 28, {0.5f, 0.71f}, {640.0f, 44.0f}, kDim);
    ui.coins = Row(card, "GoalCoinsText", "Coins", 0.55f);
    ui.xp = Row(card, "GoalXpText", "XP", 0.42f);
    // Both judges share the panel; the running one owns its buttons.
    const engine::Ref<game::GamePlayScript> ride(b.ride);
    auto running = [ride]() -> game::RideGoal* { return ride ? ride->goal.Get() : nullptr; };
    ui.next = Action(card, "Next", "Next", {0.2f, 0.16f}, {240.0f, 80.0f},
                     [running] {
                         if (game::RideGoal* goal = running()) goal->Next();
                     },
                     kGo);
    Action(card, "Home", "Home", {0.8f, 0.16f}, {240.0f, 80.0f},
           [running, ride] {
               if (game::RideGoal* goal = running()) goal->Home();
               else if (ride) ride->Home();
           },
           kCalm);
    ui.complete = screen;

    ui.failTitle = CardText(b.ride.levelfailScreen, "Title");
    ui.failReason = CardText(b.ride.levelfailScreen, "Message");
    if (b.ride.objectiveScreen && b.ride.objectiveScreen->transform.ChildCount() > 0)
        if (engine::Transform* title = b.ride.objectiveScreen->transform.Child(0).Find("Title"))
            ui.objectiveTitle = title->Object().GetComponent<engine::Text>();

    if (b.ride.missionGoal) Wire(*b.ride.missionGoal, ui);
    if (b.ride.drivingTestGoal) Wire(*b.ride.drivingTestGoal, ui);
}

}  // namespace content::ride_ui_detail
