// The ride's head-up display: coins, XP and mood in the top-left corner; the objective line
// with the timer, the level's progress and the fare under it at the top; the gauges over the
// steering, the speedometer over the pedals; the guide's arrow; and the ride's buttons. Both
// keep to the screen's safe area.
#include "content/gameplay/RideArt.h"
#include "content/gameplay/RideTargetArrow.h"
#include "content/gameplay/RideUiParts.h"
#include "content/menu/MenuArt.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "game/frontend/CoinsText.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/RideGuide.h"
#include "game/ride/RoadReset.h"
#include "game/ride/TimerScript.h"
#include "packages/bike_physics/BicycleCamera.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

constexpr float kChipHeight = 52.0f;
constexpr float kTopRow = -kMargin;         // the objective line's top, from the top edge
constexpr float kSecondRow = -kMargin - 64.0f;  // the timer's, the progress line's and the fare's

// A counter in the top-left corner: its value first, its gain-or-loss pop-up second.
SceneObject& Counter(SceneObject& hud, const char* name, const char* icon, float y, engine::Vec4 colour,
                     game::CoinsText::Currency currency) {
    SceneObject& counter = Box(hud, name, {0.0f, 1.0f}, {210.0f, kChipHeight}, kHud, {kMargin, y}, kRadius);
    engine::Text& value = Label(counter, "Value", "0", 28, {0.66f, 0.5f}, {120.0f, 48.0f}, colour);
    value.bold = true;
    value.alignment = engine::TextAlignment::MiddleLeft;
    value.Object().AddComponent<game::CoinsText>().current = currency;
    SceneObject& popup = counter.CreateChild("Popup");
    popup.AddComponent<engine::RectTransform>().Place({1.0f, 0.5f}, {120.0f, 50.0f}, {130.0f, 0.0f});
    auto& text = popup.AddComponent<engine::Text>("+0");
    text.fontSize = 30;
    text.bold = true;
    text.alignment = engine::TextAlignment::MiddleLeft;
    text.color = colour;
    text.raycastTarget = false;
    popup.SetActive(false);
    // After the pop-up: the game finds the pop-up as the counter's second child.
    Icon(counter, "Icon", icon, {0.13f, 0.5f}, Vec2(34.0f));
    return counter;
}

// A dial whose needle turns about its centre: the pivot object carries the game's angle, the
// needle inside it starts at `restDegrees` (counter-clockwise) so the game's sweep spans the dial.
SceneObject& Dial(SceneObject& hud, const char* name, const char* pivotName, Vec2 offset, const char* low,
                  const char* high, const char* caption, float restDegrees, engine::Vec4 needleColour) {
    SceneObject& dial = Box(hud, name, {0.0f, 0.0f}, {186.0f, 116.0f}, kHud, offset, kRadius);
    Label(dial, "Caption", caption, 20, {0.5f, 0.12f}, {180.0f, 26.0f}, kDim);
    Label(dial, "Low", low, 22, {0.14f, 0.62f}, {40.0f, 30.0f}, kDim).bold = true;
    Label(dial, "High", high, 22, {0.86f, 0.62f}, {40.0f, 30.0f}, kDim).bold = true;
    SceneObject& pivot = dial.CreateChild(pivotName);
    auto& rect = pivot.AddComponent<engine::RectTransform>();
    rect.Place({0.5f, 0.3f}, {12.0f, 12.0f});
    rect.pivot = Vec2(0.5f);
    SceneObject& needle = Box(pivot, "Needle", Vec2(0.5f), {6.0f, 70.0f}, needleColour, Vec2(0.0f), 3.0f);
    needle.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    needle.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, restDegrees));
    Box(pivot, "Hub", Vec2(0.5f), Vec2(14.0f), kText, Vec2(0.0f), 7.0f);
    return dial;
}

void Counters(Build& b, SceneObject& hud) {
    game::GamePlayScript& ride = b.ride;
    ride.Coins = Counter(hud, "Coins", menu_art::kCoin, -kMargin, kGold, game::CoinsText::Currency::Balance);
    ride.XP = Counter(hud, "XP", menu_art::kStar, -kMargin - 62.0f, {0.6f, 0.85f, 1.0f, 1.0f},
                      game::CoinsText::Currency::XP);
    SceneObject& smily = Box(hud, "SmilyObj", {0.0f, 1.0f}, {210.0f, kChipHeight}, kHud, {kMargin, -kMargin - 124.0f}, kRadius);
    ride.EmojiMode = Label(smily, "EmojiMode", "Happy", 26, {0.66f, 0.5f}, {120.0f, 48.0f});
    ride.EmojiMode->bold = true;
    ride.EmojiMode->alignment = engine::TextAlignment::MiddleLeft;
    SceneObject& face = Icon(smily, "SmilieImgGameplay", ride_art::kFaces[0], {0.13f, 0.5f}, Vec2(40.0f));
    ride.SmilieImgGameplay = face.GetComponent<engine::Image>();
    ride.SmilyObj = smily;
    smily.SetActive(false);
}

// Top middle: the objective line, and under it the countdown, the level's progress and the fare.
void TopLine(Build& b, SceneObject& hud) {
    SceneObject& line = Box(hud, "ObjectiveLine", {0.5f, 1.0f}, {580.0f, kChipHeight}, kHud, {0.0f, kTopRow}, 26.0f);
    engine::Text& objective = Label(line, "ObjectiveText", "", 24, Vec2(0.5f), {550.0f, 48.0f});
    objective.bold = true;
    if (game::RideGuide* guide = b.links.guide.Get()) guide->objectiveText = objective;

    SceneObject& timerPanel = Box(hud, "TimerPanel", {0.5f, 1.0f}, {150.0f, kChipHeight}, kHud, {-220.0f, kSecondRow}, kRadius);
    b.timer.timeText = Label(timerPanel, "TimeText", "", 30, Vec2(0.5f), {140.0f, 48.0f});
    b.timer.timeText->bold = true;
    timerPanel.SetActive(false);
    SceneObject& fare = Box(hud, "FairObject", {0.5f, 1.0f}, {160.0f, kChipHeight}, kHud, {220.0f, kSecondRow}, kRadius);
    Icon(fare, "Icon", menu_art::kCoin, {0.16f, 0.5f}, Vec2(32.0f));
    b.ride.FairText = Label(fare, "FairText", "0", 30, {0.62f, 0.5f}, {100.0f, 48.0f}, kGold);
    b.ride.FairText->bold = true;
    b.ride.FairObject = fare;
    fare.SetActive(false);
}

// Over the pedals: the speed the fines use, with the limit while the passenger minds it.
void Speedometer(Build& b, SceneObject& hud) {
    SceneObject& meter = Box(hud, "Speedometer", {1.0f, 0.0f}, {180.0f, 84.0f}, kHud, {-kMargin - 6.0f, 214.0f}, kRadius);
    SceneObject& warning = Box(meter, "SpeedWarning", Vec2(0.5f), {172.0f, 76.0f}, kStop, Vec2(0.0f), kRadius - 4.0f);
    warning.GetComponent<engine::Image>()->raycastTarget = false;
    warning.SetActive(false);
    engine::Text& speed = Label(meter, "SpeedText", "0", 40, {0.38f, 0.56f}, {110.0f, 52.0f});
    speed.bold = true;
    Label(meter, "Caption", "SPEED", 16, {0.38f, 0.17f}, {110.0f, 22.0f}, kDim).bold = true;
    SceneObject& limit = Box(meter, "SpeedLimit", {0.82f, 0.5f}, Vec2(56.0f), kText, Vec2(0.0f), 28.0f);
    limit.GetComponent<engine::Image>()->raycastTarget = false;
    Box(limit, "Ring", Vec2(0.5f), Vec2(48.0f), kStop, Vec2(0.0f), 24.0f).GetComponent<engine::Image>()->raycastTarget = false;
    Box(limit, "Face", Vec2(0.5f), Vec2(38.0f), kText, Vec2(0.0f), 19.0f).GetComponent<engine::Image>()->raycastTarget = false;
    Label(limit, "Limit", std::to_string(static_cast<int>(game::kSpeedLimit)), 20, Vec2(0.5f), Vec2(38.0f), kInk).bold = true;
    limit.SetActive(false);
    if (game::RideGuide* guide = b.links.guide.Get()) {
        guide->speedText = speed;
        guide->speedLimit = limit;
        guide->speedWarning = warning;
    }
}

// The guide's arrow: a pointer with the distance on a pill, over the target or at the edge.
void TargetArrow(Build& b, SceneObject& hud) {
    SceneObject& area = hud.CreateChild("TargetArrow");
    area.AddComponent<engine::RectTransform>().StretchToParent();
    SceneObject& marker = area.CreateChild("Marker");
    marker.AddComponent<engine::RectTransform>().Place(Vec2(0.0f), Vec2(64.0f));
    SceneObject& pointer = Icon(marker, "Pointer", ride_art::kPointer, Vec2(0.5f), Vec2(56.0f), kGold);
    SceneObject& pill = Box(marker, "DistancePill", Vec2(0.5f), {118.0f, 38.0f}, kHud, Vec2(0.0f), 19.0f);
    pill.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& distance = Label(pill, "Distance", "", 22, Vec2(0.5f), {112.0f, 34.0f});
    distance.bold = true;
    marker.SetActive(false);
    auto& arrow = area.AddComponent<RideTargetArrow>();
    arrow.guide = b.links.guide;
    if (packages::bike_physics::BicycleCamera* camera = b.links.camera.Get())
        arrow.camera = camera->Object().GetComponent<engine::Camera>();
    arrow.marker = marker.GetComponent<engine::RectTransform>();
    arrow.pointer = pointer.GetComponent<engine::RectTransform>();
    arrow.distance = distance;
    // Between the counters and the top line above, the gauges and the speedometer below.
    arrow.keepOut = {90.0f, 360.0f, 90.0f, 190.0f};
}

}  // namespace

void BuildHud(Build& b) {
    game::GamePlayScript& ride = b.ride;
    SceneObject& canvas = b.canvas;
    const engine::Ref<game::GamePlayScript> rideRef(ride);

    SceneObject& hud = canvas.CreateChild("Hud");
    hud.AddComponent<engine::SafeAreaFitter>();
    // Under everything else on the HUD: the arrow never covers a number.
    TargetArrow(b, hud);
    Counters(b, hud);
    TopLine(b, hud);
    SceneObject& popups = hud.CreateChild("RedLightParent");
    popups.AddComponent<engine::RectTransform>().Place({0.5f, 0.72f}, {480.0f, 80.0f});
    ride.redLightParent = popups;

    // Above the steering buttons: fuel and damage.
    ride.fuelNeedle = Dial(hud, "FuelGauge", "FuelNeedle", {30.0f, 200.0f}, "E", "F", "Fuel", 67.5f, kAccent)
                          .transform.Find("FuelNeedle")
                          ->Object();
    ride.DamageArrow = Dial(hud, "DamageGauge", "DamageArrow", {232.0f, 200.0f}, "0", "!", "Damage", 50.0f, kStop)
                           .transform.Find("DamageArrow")
                           ->Object();
    Speedometer(b, hud);

    // The stop gauge fills round its dark middle while the taxi stands in a customer's or a destination's zone.
    SceneObject& gauge = Box(hud, "ParkingGauge", {0.5f, 0.32f}, {130.0f, 130.0f}, kGo);
    auto& fill = *gauge.GetComponent<engine::Image>();
    fill.sprite = "disc";
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.SetFillAmount(0.0f);
    SceneObject& middle = Box(gauge, "Middle", Vec2(0.5f), Vec2(104.0f), kHud, Vec2(0.0f), 52.0f);
    middle.GetComponent<engine::Image>()->raycastTarget = false;
    Label(middle, "Caption", "STOP", 28, Vec2(0.5f), {100.0f, 40.0f}).bold = true;
    ride.parkingImg = fill;
    gauge.SetActive(false);

    // The game's own ride buttons; the vehicle-physics package's set stays empty and off.
    SceneObject& buttons = canvas.CreateChild("GPButtons");
    buttons.AddComponent<engine::SafeAreaFitter>();
    ride.gpButtons = buttons;
    SceneObject& kit = canvas.CreateChild("KitButtons");
    kit.AddComponent<engine::RectTransform>().StretchToParent();
    kit.SetActive(false);
    ride.kitButtons = kit;

    // The steering and pedal controls of the chosen scheme.
    BuildControlPanel(b, buttons);
    SceneObject& horn = Action(buttons, "Horn", "Horn", {1.0f, 0.0f}, {110.0f, 110.0f}, [rideRef] {
        if (rideRef) rideRef->PlayHorn();
    }, kAccent);
    horn.GetComponent<engine::RectTransform>()->anchoredPosition = {-390.0f, 40.0f};
    // Over the horn, clear of the speedometer and the brake: rarely wanted, and refused (dimmed)
    // while the taxi moves, so a stray tap there does nothing.
    const engine::Ref<game::RoadReset> reset = b.links.reset;
    SceneObject& unstick = Action(buttons, "ResetToRoad", "Reset", {1.0f, 0.0f}, {110.0f, 64.0f}, [reset] {
        if (reset) reset->ResetToRoad();
    }, kCalm);
    unstick.GetComponent<engine::RectTransform>()->anchoredPosition = {-390.0f, 166.0f};
    if (reset) reset->button = unstick.GetComponent<engine::Button>();

    auto corner = [&](const char* name, const char* label, float x, std::function<void()> call) {
        SceneObject& o = Action(buttons, name, label, {1.0f, 1.0f}, {96.0f, 64.0f}, std::move(call), kCalm);
        o.transform.Find("Label")->Object().GetComponent<engine::Text>()->fontSize = 22;
        o.GetComponent<engine::RectTransform>()->anchoredPosition = {x, -kMargin};
    };
    corner("Pause", "Pause", -kMargin, [rideRef] {
        if (rideRef) rideRef->Pause();
    });
    const engine::Ref<packages::bike_physics::BicycleCamera> camera = b.links.camera;
    corner("View", "View", -kMargin - 106.0f, [camera] {
        if (camera) camera->NextView();
    });
    const engine::Ref<SceneObject> map = b.links.mapView;
    corner("Map", "Map", -kMargin - 212.0f, [map] {
        if (map) map->SetActive(!map->ActiveSelf());
    });
}

}  // namespace content::ride_ui_detail
