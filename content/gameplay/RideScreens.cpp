#include <functional>
#include <utility>

#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/ChangeCameraCanvas.h"
#include "game/ride/ClientPanel.h"
#include "game/ride/GamePlayScript.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

using RideRef = engine::Ref<game::GamePlayScript>;

constexpr int kGetCoinsRewardKind = 1;

// Calls `op` on the ride controller, if it is still there.
template <typename Op>
std::function<void()> On(const RideRef& ride, Op op) {
    return [ride, op] {
        if (ride) op(*ride);
    };
}

std::function<void()> Hide(SceneObject& o) {
    const engine::Ref<SceneObject> ref(o);
    return [ref] {
        if (ref) ref->SetActive(false);
    };
}

// A caption and a value on one line of a card; the value's text is returned.
engine::Text& Row(SceneObject& card, const char* name, const char* caption, float y, float width) {
    Label(card, std::string(name) + "Caption", caption, 28, {0.3f, y}, {width * 0.45f, 44.0f}, kDim).alignment =
        engine::TextAlignment::MiddleLeft;
    engine::Text& value = Label(card, name, "0", 32, {0.72f, y}, {width * 0.4f, 44.0f}, kGold);
    value.alignment = engine::TextAlignment::MiddleRight;
    return value;
}

// A control's anchor is also its pivot, so a button at 0.2 of a card sits a fifth of the way
// in from the left edge, not centred there: side-by-side buttons go at 0.2 and 0.8.
void FailScreen(Build& b, const RideRef& ride) {
    SceneObject& screen = Screen(b.canvas, "LevelFailScreen", {640.0f, 380.0f}, "RIDE FAILED");
    SceneObject& card = CardOf(screen);
    Label(card, "Message", "The ride is over.", 30, {0.5f, 0.58f}, {560.0f, 50.0f}, kDim);
    Action(card, "Restart", "Restart", {0.2f, 0.2f}, {230.0f, 80.0f}, On(ride, [](auto& r) { r.Restart(); }), kGo);
    Action(card, "Home", "Home", {0.8f, 0.2f}, {230.0f, 80.0f}, On(ride, [](auto& r) { r.Home(); }), kCalm);
    b.ride.levelfailScreen = screen;
}

void CompleteScreen(Build& b, const RideRef& ride) {
    const float w = 780.0f;
    SceneObject& screen = Screen(b.canvas, "LevelCompleteScreen", {w, 600.0f}, "RIDE COMPLETE");
    SceneObject& card = CardOf(screen);
    b.ride.LevelCompleteCoinsText = Row(card, "LevelCompleteCoinsText", "Fare", 0.72f, w);
    b.ride.DistanceTraveledText = Row(card, "DistanceTraveledText", "Distance", 0.63f, w);
    b.ride.RideQualityText = Row(card, "RideQualityText", "Ride quality", 0.54f, w);
    b.ride.RideQualityText->text = "Happy";
    b.ride.XpText = Row(card, "XpText", "XP", 0.45f, w);
    b.ride.LevelCompleteTotalCoinsText = Row(card, "LevelCompleteTotalCoinsText", "Total coins", 0.36f, w);
    SceneObject& face = Box(card, "SmilieImg", {0.9f, 0.54f}, {48.0f, 48.0f}, kGold);
    face.GetComponent<engine::Image>()->sprite = ride_ui::kSmilies[0];
    b.ride.SmilieImg = face.GetComponent<engine::Image>();
    SceneObject& reward = Action(card, "DoubleRewardBtn", "Triple reward", {0.5f, 0.22f}, {320.0f, 70.0f},
                                 On(ride, [](auto& r) { r.ShowDoubleReward(); }), kGold);
    b.ride.DoubleRewardBtn = reward.GetComponent<engine::Button>();
    // Closing the results brings the mood, the vehicle's sounds and the counters back.
    const std::function<void()> hide = Hide(screen);
    Action(card, "Continue", "Continue", {0.1f, 0.08f}, {200.0f, 64.0f},
           [ride, hide] {
               hide();
               if (!ride) return;
               ride->ResetEmojiMode();
               ride->ResetCoins();
               ride->ResetXP();
           },
           kGo);
    Action(card, "RateUs", "Rate us", {0.5f, 0.08f}, {200.0f, 64.0f}, On(ride, [](auto& r) { r.ShowRateScreen(); }),
           kCalm);
    Action(card, "Home", "Home", {0.9f, 0.08f}, {200.0f, 64.0f}, On(ride, [](auto& r) { r.Home(); }), kCalm);
    b.ride.levelcompleteScreen = screen;
}

void ObjectiveScreen(Build& b, const RideRef& ride) {
    // The objective's text is the first child of the screen's first child.
    SceneObject& screen = Overlay(b.canvas, "ObjectiveScreen");
    SceneObject& card = Box(screen, "Card", Vec2(0.5f), {760.0f, 360.0f}, kCard);
    Label(card, "ObjectiveText", "", 32, {0.5f, 0.6f}, {700.0f, 160.0f});
    Label(card, "Title", "OBJECTIVE", 40, {0.5f, 0.88f}, {700.0f, 56.0f}, kGold).bold = true;
    Action(card, "OK", "OK", {0.5f, 0.18f}, {220.0f, 76.0f}, On(ride, [](auto& r) { r.OK_ButtonPressed(); }), kGo);
    b.ride.objectiveScreen = screen;
}

void RateScreen(Build& b, const RideRef& ride) {
    SceneObject& screen = Screen(b.canvas, "RateScreen", {620.0f, 340.0f}, "ENJOYING PEDICAB?");
    SceneObject& card = CardOf(screen);
    Label(card, "Message", "Rate us in the store.", 28, {0.5f, 0.56f}, {560.0f, 50.0f}, kDim);
    Action(card, "Rate", "Rate", {0.2f, 0.2f}, {220.0f, 76.0f}, On(ride, [](auto& r) { r.Rate(); }), kGo);
    Action(card, "NotNow", "Not now", {0.8f, 0.2f}, {220.0f, 76.0f}, On(ride, [](auto& r) { r.NotNow(); }), kCalm);
    b.ride.rateScreen = screen;
}

void ClientPanelScreen(Build& b, const RideRef& ride) {
    SceneObject& panel = Screen(b.canvas, "ClientPanel", {640.0f, 420.0f}, "NEW CUSTOMER");
    SceneObject& card = CardOf(panel);
    auto& client = panel.AddComponent<game::ClientPanel>();
    client.clientName = Label(card, "clientName", "", 36, {0.5f, 0.66f}, {580.0f, 50.0f}, kGold);
    client.clientType = Label(card, "clientType", "", 28, {0.5f, 0.54f}, {580.0f, 44.0f}, kDim);
    SceneObject& speed = Box(card, "Overspeed", {0.5f, 0.38f}, {520.0f, 50.0f}, {0.75f, 0.3f, 0.1f, 1.0f});
    Label(speed, "Text", "Hates speeding. Keep it slow!", 26, Vec2(0.5f), {500.0f, 46.0f});
    speed.SetActive(false);
    SceneObject& red = Box(card, "redlight", {0.5f, 0.38f}, {520.0f, 50.0f}, {0.75f, 0.15f, 0.15f, 1.0f});
    Label(red, "Text", "Stop at every red light!", 26, Vec2(0.5f), {500.0f, 46.0f});
    red.SetActive(false);
    client.Overspeed = speed;
    client.redlight = red;
    Action(card, "OK", "Let's go", {0.5f, 0.14f}, {240.0f, 72.0f},
           On(ride, [](auto& r) { r.OK_ButtonPressedClientPanel(); }), kGo);
    b.ride.ClientPanel = panel;
}

// An offer with a price: pay coins, watch a video or close.
SceneObject& Offer(Build& b, const char* name, const char* title, const char* message, engine::Ref<engine::Text>& price,
                   std::function<void()> pay, std::function<void()> video, std::function<void()> close) {
    SceneObject& panel = Screen(b.canvas, name, {660.0f, 400.0f}, title);
    SceneObject& card = CardOf(panel);
    Label(card, "Message", message, 28, {0.5f, 0.66f}, {600.0f, 50.0f}, kDim);
    price = Label(card, "Price", "-0", 40, {0.5f, 0.5f}, {300.0f, 56.0f}, kGold);
    Action(card, "PayCoins", "Pay coins", {0.076f, 0.18f}, {200.0f, 72.0f}, std::move(pay), kGo);
    Action(card, "WatchVideo", "Watch video", {0.587f, 0.18f}, {200.0f, 72.0f}, std::move(video), kGold);
    Action(card, "Close", "Close", {0.935f, 0.18f}, {120.0f, 72.0f}, std::move(close), kStop);
    return panel;
}

SceneObject& Notice(Build& b, const char* name, const char* title, const char* message) {
    SceneObject& panel = Screen(b.canvas, name, {600.0f, 320.0f}, title);
    SceneObject& card = CardOf(panel);
    Label(card, "Message", message, 28, {0.5f, 0.55f}, {540.0f, 50.0f}, kDim);
    Action(card, "OK", "OK", {0.5f, 0.2f}, {200.0f, 70.0f}, Hide(panel), kGo);
    return panel;
}

void ConditionPanels(Build& b, const RideRef& ride) {
    b.ride.FuelPanel = Offer(b, "FuelPanel", "REFUEL", "Fill up the tank?", b.ride.fuelPrice,
                             On(ride, [](auto& r) { r.FuelFillOnCoins(); }),
                             On(ride, [](auto& r) { r.WatchVideoToFillFuelCar(); }),
                             On(ride, [](auto& r) { r.CrossClickedFuelDialouge(); }));
    b.ride.FullFuelPanel = Notice(b, "FullFuelPanel", "TANK FULL", "Your tank is already full.");
    b.ride.DemagePanel = Offer(b, "DemagePanel", "REPAIR", "Repair your taxi?", b.ride.repairPrice,
                               On(ride, [](auto& r) { r.RepairCarOnCoins(); }),
                               On(ride, [](auto& r) { r.WatchVideoToRepairCar(); }),
                               On(ride, [](auto& r) { r.CrossClickedRepairDialouge(); }));
    b.ride.CarUptoDatePanel = Notice(b, "CarUptoDatePanel", "ALL GOOD", "Your taxi needs no repair.");
    // The store itself comes with the front end; its panel already switches the canvas mode.
    SceneObject& store = Screen(b.canvas, "StorePanel", {700.0f, 440.0f}, "STORE");
    SceneObject& card = CardOf(store);
    Label(card, "Message", "Not enough coins.", 30, {0.5f, 0.62f}, {620.0f, 50.0f}, kDim);
    // A rewarded video worth 1000 coins (reward kind 1).
    Action(card, "GetCoins", "Get coins", {0.2f, 0.2f}, {260.0f, 76.0f},
           [] { game::GamePlayScript::RequestRewardedVideo(kGetCoinsRewardKind); }, kGold);
    Action(card, "Close", "Close", {0.8f, 0.2f}, {200.0f, 76.0f}, Hide(store), kStop);
    store.AddComponent<game::ChangeCameraCanvas>().isHideBanner = true;
    b.ride.StorePanel = store;
}

void Overlays(Build& b) {
    SceneObject& loading = Overlay(b.canvas, "Loading", {0.02f, 0.03f, 0.05f, 1.0f});
    Label(loading, "Text", "Loading...", 48, Vec2(0.5f), {600.0f, 80.0f});
    b.ride.loading = loading;
    SceneObject& start = Overlay(b.canvas, "LoadingAtStart", {0.02f, 0.03f, 0.05f, 1.0f});
    Label(start, "Text", "Get ready to ride!", 48, Vec2(0.5f), {700.0f, 80.0f});
    start.SetActive(true);
    b.ride.LoadingatStart = start;
    // The environment load routine's prompt; nothing in the ride's start-up uses it.
    b.ride.StatusText = Label(b.canvas, "StatusText", "", 28, {0.5f, 0.15f}, {700.0f, 50.0f}, kDim);
    SceneObject& next = Action(b.canvas, "NextButton", "Next", {0.5f, 0.08f}, {200.0f, 64.0f}, nullptr, kGo);
    next.SetActive(false);
    b.ride.NextButton = next;
}

}  // namespace

SceneObject& Overlay(SceneObject& canvas, const char* name, engine::Vec4 colour) {
    SceneObject& o = canvas.CreateChild(name);
    o.AddComponent<engine::RectTransform>().StretchToParent();
    o.AddComponent<engine::Image>().color = colour;
    o.SetActive(false);
    return o;
}

void BuildScreens(Build& b) {
    const RideRef ride(b.ride);
    ClientPanelScreen(b, ride);
    ObjectiveScreen(b, ride);
    ConditionPanels(b, ride);
    RateScreen(b, ride);
    CompleteScreen(b, ride);
    BuildPauseScreen(b);
    FailScreen(b, ride);
    b.ride.smilies.assign(std::begin(ride_ui::kSmilies), std::end(ride_ui::kSmilies));
    BuildGoalScreens(b);
    Overlays(b);
}

}  // namespace content::ride_ui_detail
