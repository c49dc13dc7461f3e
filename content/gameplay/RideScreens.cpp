// The ride's screens: the client panel, the objective, the results with the mood face, the
// rate prompt, the failed screen, and the overlays of the way in and out.
#include <functional>
#include <utility>

#include "content/gameplay/RideArt.h"
#include "content/gameplay/RideUiParts.h"
#include "content/menu/MenuArt.h"
#include "content/menu/PromoPanelView.h"
#include "content/scenes/LoadingCard.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/VehicleSelection.h"
#include "game/ride/ClientPanel.h"
#include "game/ride/GamePlayScript.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

using RideRef = engine::Ref<game::GamePlayScript>;

// Calls `op` on the ride controller, if it is still there.
template <typename Op>
std::function<void()> On(const RideRef& ride, Op op) {
    // The returned function holds its own copies of the Ref and of `op`, so it outlives the
    // builder that made it. The Ref is tested at each press, not here, so a press after the ride
    // has gone does nothing.
    return [ride, op] {
        if (ride) op(*ride);
    };
}

// Makes a callback that switches `o` off. It holds a Ref rather than the reference passed in, so
// it can be stored in a button and does nothing once the object is gone.
std::function<void()> Hide(SceneObject& o) {
    const engine::Ref<SceneObject> ref(o);
    return [ref] {
        if (ref) ref->SetActive(false);
    };
}

// A caption on the left of a card's line and its value on the right, a unit after the value
// when it has one; the value's text is returned and keeps the plain number.
engine::Text& Row(SceneObject& card, const char* name, const char* caption, float y, float width,
                  const char* unit = nullptr) {
    engine::Text& label = Label(card, std::string(name) + "Caption", caption, 28, Vec2(0.0f), {width * 0.45f, 44.0f}, kDim);
    label.alignment = engine::TextAlignment::MiddleLeft;
    // The box is placed by its middle, so half its width is added to the 60 pixel margin. At width
    // 780 it is 351 wide with its middle at 235.5, which puts the left edge at 60.
    CentreAt(label.Object(), {60.0f + width * 0.225f, y});
    // Right edge of the number: 720 on a card 780 wide, or 676 when 44 pixels are set aside for a
    // unit. Numbers with and without a unit therefore end at different places.
    const float valueRight = width - 60.0f - (unit ? 44.0f : 0.0f);
    engine::Text& value = Label(card, name, "0", 32, Vec2(0.0f), {width * 0.35f, 44.0f}, kGold);
    value.alignment = engine::TextAlignment::MiddleRight;
    value.bold = true;
    // Half of the value's width is taken off again, since the box is placed by its middle: 720 -
    // 136.5 = 583.5 at width 780. With right alignment the number grows to the left.
    CentreAt(value.Object(), {valueRight - width * 0.175f, y});
    if (unit) {
        engine::Text& u = Label(card, std::string(name) + "Unit", unit, 28, Vec2(0.0f), {40.0f, 44.0f}, kDim);
        u.alignment = engine::TextAlignment::MiddleLeft;
        // The unit's box is 40 wide, so a middle 28 past the number's edge starts it 8 pixels
        // after the number: 684 against 676 at width 780.
        CentreAt(u.Object(), {valueRight + 28.0f, y});
    }
    return value;
}

// Hands the placed object back, so a call can wrap the one that creates the object and still pass
// its result on.
SceneObject& At(SceneObject& o, float x, float y) { return CentreAt(o, {x, y}); }

void FailScreen(Build& b, const RideRef& ride) {
    SceneObject& screen = Screen(b.canvas, "LevelFailScreen", {640.0f, 380.0f}, "RIDE FAILED");
    SceneObject& card = CardOf(screen);
    Label(card, "Message", "The ride is over.", 30, {0.5f, 0.56f}, {560.0f, 50.0f}, kDim);
    // The buttons are 240 wide and placed by their middles: 60 to 300 and 340 to 580. That leaves
    // equal margins of 60 on the 640 card, so a new card width needs new positions here.
    At(Action(card, "Home", "Home", Vec2(0.0f), {240.0f, 80.0f}, On(ride, [](auto& r) { r.Home(); }), kCalm), 180.0f, 76.0f);
    At(Action(card, "Restart", "Restart", Vec2(0.0f), {240.0f, 80.0f}, On(ride, [](auto& r) { r.Restart(); }), kGo), 460.0f,
       76.0f);
    b.ride.levelfailScreen = screen;
}

void CompleteScreen(Build& b, const RideRef& ride) {
    // The face, the rows and the reward button are placed from this width. The bottom row of
    // buttons uses fixed positions and has to be moved by hand if it changes.
    const float w = 780.0f;
    SceneObject& screen = Screen(b.canvas, "LevelCompleteScreen", {w, 580.0f}, "RIDE COMPLETE");
    SceneObject& card = CardOf(screen);
    // The passenger's mood at the drop-off: the face, and the word beside it.
    SceneObject& face = At(Icon(card, "SmilieImg", ride_art::kFaces[0], Vec2(0.0f), Vec2(72.0f)), w * 0.5f - 130.0f, 440.0f);
    b.ride.SmilieImg = face.GetComponent<engine::Image>();
    engine::Text& mood = Label(card, "RideQualityText", "Happy", 34, Vec2(0.0f), {220.0f, 56.0f}, kText);
    mood.bold = true;
    mood.alignment = engine::TextAlignment::MiddleLeft;
    // A box 220 wide with its middle at 420 starts at 310, 14 pixels right of the face, which ends
    // at 296. The caption below shares the width and the x, so their left edges line up.
    At(mood.Object(), w * 0.5f + 30.0f, 446.0f);
    engine::Text& moodCaption = Label(card, "RideQualityCaption", "Ride quality", 20, Vec2(0.0f), {220.0f, 26.0f}, kDim);
    moodCaption.alignment = engine::TextAlignment::MiddleLeft;
    At(moodCaption.Object(), w * 0.5f + 30.0f, 412.0f);
    b.ride.RideQualityText = mood;

    b.ride.LevelCompleteCoinsText = Row(card, "LevelCompleteCoinsText", "Fare", 356.0f, w);
    b.ride.DistanceTraveledText = Row(card, "DistanceTraveledText", "Distance", 310.0f, w, "m");
    b.ride.XpText = Row(card, "XpText", "XP", 264.0f, w);
    b.ride.LevelCompleteTotalCoinsText = Row(card, "LevelCompleteTotalCoinsText", "Total coins", 218.0f, w);
    SceneObject& reward = At(Action(card, "DoubleRewardBtn", "Triple reward", Vec2(0.0f), {320.0f, 64.0f},
                                    On(ride, [](auto& r) { r.ShowDoubleReward(); }), kGold),
                             w * 0.5f, 146.0f);
    // A tenth of the button's 320 pixels puts the icon's middle 32 from its left edge.
    Icon(reward, "Video", menu_art::kVideo, {0.1f, 0.5f}, Vec2(34.0f), kInk);
    b.ride.DoubleRewardBtn = reward.GetComponent<engine::Button>();
    // Closing the results brings the mood, the vehicle's sounds and the counters back.
    const std::function<void()> hide = Hide(screen);
    // The bottom row spans 44 to 234, 262 to 452 and 486 to 736, which leaves 44 pixels free at
    // both sides of the 780 card.
    At(Action(card, "Home", "Home", Vec2(0.0f), {190.0f, 72.0f}, On(ride, [](auto& r) { r.Home(); }), kCalm), 139.0f, 60.0f);
    At(Action(card, "RateUs", "Rate us", Vec2(0.0f), {190.0f, 72.0f}, On(ride, [](auto& r) { r.ShowRateScreen(); }), kQuiet),
       357.0f, 60.0f);
    At(Action(card, "Continue", "Continue", Vec2(0.0f), {250.0f, 72.0f},
              [ride, hide] {
                  // The screen closes before the ride is checked, so Continue still dismisses the
                  // results when there is no ride left to reset.
                  hide();
                  if (!ride) return;
                  ride->ResetEmojiMode();
                  ride->ResetCoins();
                  ride->ResetXP();
              },
              kGo),
       611.0f, 60.0f);
    // Beside the card, on the screen's right.
    BuildPromoPanel(screen, "GameLink2Promo",
                    {.panelClass = content::PromoPanelClass::GameLink2, .anchor = {0.5f, 0.5f}, .offset = {w * 0.5f + 125.0f, 0.0f}});
    b.ride.levelcompleteScreen = screen;
}

void ObjectiveScreen(Build& b, const RideRef& ride) {
    // The objective's text is the first child of the screen's first child.
    SceneObject& screen = Overlay(b.canvas, "ObjectiveScreen");
    // Has to stay the first thing created under the screen. The card is made directly rather than
    // with Screen, whose card already has a Title in it that would come before the objective's
    // text.
    SceneObject& card = Box(screen, "Card", Vec2(0.5f), {760.0f, 360.0f}, kCard, Vec2(0.0f), kCardRadius);
    // Created before the title, although it is shown below it, to keep its place as the card's
    // first child. Position comes from the anchors, so the order of creation does not affect the
    // layout.
    Label(card, "ObjectiveText", "", 30, {0.5f, 0.55f}, {680.0f, 150.0f});
    Label(card, "Title", "OBJECTIVE", 40, {0.5f, 0.87f}, {700.0f, 56.0f}, kGold).bold = true;
    Action(card, "OK", "OK", {0.5f, 0.14f}, {240.0f, 76.0f}, On(ride, [](auto& r) { r.OK_ButtonPressed(); }), kGo);
    b.ride.objectiveScreen = screen;
}

void RateScreen(Build& b, const RideRef& ride) {
    SceneObject& screen = Screen(b.canvas, "RateScreen", {620.0f, 340.0f}, "ENJOYING PEDICAB?");
    SceneObject& card = CardOf(screen);
    Icon(card, "Star", menu_art::kStar, {0.5f, 0.6f}, Vec2(56.0f));
    Label(card, "Message", "Rate us in the store.", 26, {0.5f, 0.44f}, {560.0f, 40.0f}, kDim);
    At(Action(card, "NotNow", "Not now", Vec2(0.0f), {220.0f, 76.0f}, On(ride, [](auto& r) { r.NotNow(); }), kQuiet), 170.0f,
       66.0f);
    At(Action(card, "Rate", "Rate", Vec2(0.0f), {220.0f, 76.0f}, On(ride, [](auto& r) { r.Rate(); }), kGo), 450.0f, 66.0f);
    b.ride.rateScreen = screen;
}

void ClientPanelScreen(Build& b, const RideRef& ride) {
    SceneObject& panel = Screen(b.canvas, "ClientPanel", {640.0f, 420.0f}, "NEW CUSTOMER");
    SceneObject& card = CardOf(panel);
    // The component sits on the panel itself, while the texts and warnings it is given below are
    // inside the card.
    auto& client = panel.AddComponent<game::ClientPanel>();
    Icon(card, "Person", ride_art::kCustomer, {0.5f, 0.7f}, Vec2(44.0f), kMarkCustomer);
    client.clientName = Label(card, "clientName", "", 36, {0.5f, 0.58f}, {580.0f, 50.0f}, kGold);
    client.clientName->bold = true;
    client.clientType = Label(card, "clientType", "", 26, {0.5f, 0.48f}, {580.0f, 40.0f}, kDim);
    // This warning and the red light one have the same place and size, so showing both would put
    // one over the other. Both start hidden, and the component gets references to them.
    SceneObject& speed = Box(card, "Overspeed", {0.5f, 0.35f}, {520.0f, 50.0f}, kStop, Vec2(0.0f), kRadius);
    Label(speed, "Text", "Hates speeding. Keep it slow!", 24, Vec2(0.5f), {500.0f, 46.0f}).bold = true;
    speed.SetActive(false);
    SceneObject& red = Box(card, "redlight", {0.5f, 0.35f}, {520.0f, 50.0f}, kStop, Vec2(0.0f), kRadius);
    Label(red, "Text", "Stop at every red light!", 24, Vec2(0.5f), {500.0f, 46.0f}).bold = true;
    red.SetActive(false);
    client.Overspeed = speed;
    client.redlight = red;
    Action(card, "OK", "Let's go", {0.5f, 0.13f}, {260.0f, 76.0f},
           On(ride, [](auto& r) { r.OK_ButtonPressedClientPanel(); }), kGo);
    b.ride.ClientPanel = panel;
}

// The loading card's look under the ride's own overlays, so the way in and out reads as one screen.
SceneObject& LoadingOverlay(Build& b, const char* name, const LoadingCardDesc& desc) {
    SceneObject& overlay = b.canvas.CreateChild(name);
    overlay.AddComponent<engine::RectTransform>().StretchToParent();
    const LoadingCard card = BuildLoadingCard(overlay, desc);
    // Nothing here feeds the bar any progress, so it is set to full once. The card may come
    // without a bar or a prompt, hence the two checks.
    if (card.bar) card.bar->SetNormalizedValue(1.0f);
    if (card.prompt) card.prompt->SetActive(true);
    // Only the root is switched off. The prompt turned on above keeps its own state and appears
    // when the overlay is shown.
    overlay.SetActive(false);
    return overlay;
}

void Overlays(Build& b) {
    // Read once, while the overlays are built; a later change of the flag does not alter their
    // look or the subtitle.
    const bool night = game::VehicleSelection::nightenv;
    const std::string city = night ? "The city by night" : "The city by day";
    // Leaving: the bar has nothing to follow, so it is left out.
    SceneObject& loading = LoadingOverlay(b, "Loading", {.subtitle = "Loading", .night = night, .tip = CurrentLoadingTip()});
    // LoadingOverlay has already filled this bar, so left on it would show a finished load. Both
    // parts are found by name: if the loading card renames one, the lookup fails quietly and that
    // part stays visible.
    if (engine::Transform* bar = loading.transform.Find("ProgressBar")) bar->Object().SetActive(false);
    if (engine::Transform* percent = loading.transform.Find("Percent")) percent->Object().SetActive(false);
    b.ride.loading = loading;
    // Arriving: the city's card, full, with the tip it showed, and a last line.
    SceneObject& start = LoadingOverlay(
        b, "LoadingAtStart", {.subtitle = city, .night = night, .tip = CurrentLoadingTip(), .prompt = "Get ready to ride!"});
    // LoadingOverlay returns its overlays switched off; this one must be visible from the start.
    start.SetActive(true);
    b.ride.LoadingatStart = start;
    // The environment load routine's prompt; nothing in the ride's start-up uses it.
    b.ride.StatusText = Label(b.canvas, "StatusText", "", 28, {0.5f, 0.15f}, {700.0f, 50.0f}, kDim);
    // Made without a callback, so this code gives a press no action. It stays hidden until
    // something shows it through the ride's reference.
    SceneObject& next = Action(b.canvas, "NextButton", "Next", {0.5f, 0.08f}, {200.0f, 64.0f}, nullptr, kGo);
    next.SetActive(false);
    b.ride.NextButton = next;
}

}  // namespace

// Creates a child stretched over the whole canvas and filled with one colour. It is returned
// switched off, so callers can add content before it is shown.
SceneObject& Overlay(SceneObject& canvas, const char* name, engine::Vec4 colour) {
    SceneObject& o = canvas.CreateChild(name);
    o.AddComponent<engine::RectTransform>().StretchToParent();
    o.AddComponent<engine::Image>().color = colour;
    o.SetActive(false);
    return o;
}

void BuildScreens(Build& b) {
    // One reference serves the builders that take it, and their callbacks copy it.
    // BuildPauseScreen makes its own from `b.ride`.
    const RideRef ride(b.ride);
    ClientPanelScreen(b, ride);
    ObjectiveScreen(b, ride);
    BuildOffers(b);
    RateScreen(b, ride);
    CompleteScreen(b, ride);
    BuildPauseScreen(b);
    FailScreen(b, ride);
    // Takes the whole array, so a face added to kFaces needs no count changed here. Its first
    // entry is also the face the results screen starts with, and assign replaces earlier contents
    // rather than adding to them.
    b.ride.smilies.assign(std::begin(ride_art::kFaces), std::end(ride_art::kFaces));
    BuildGoalScreens(b);
    Overlays(b);
}

}  // namespace content::ride_ui_detail
