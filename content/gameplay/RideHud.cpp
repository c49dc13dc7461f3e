#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/CoinsText.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/TimerScript.h"
#include "packages/bike_physics/BicycleCamera.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

// A counter in the top-left corner: its value first, its gain-or-loss pop-up second.
SceneObject& Counter(SceneObject& canvas, const char* name, const char* caption, Vec2 offset, engine::Vec4 colour,
                     game::CoinsText::Currency currency) {
    SceneObject& counter = Box(canvas, name, {0.0f, 1.0f}, {230.0f, 54.0f}, kHud, offset);
    engine::Text& value = Label(counter, "Value", "0", 28, {0.62f, 0.5f}, {140.0f, 50.0f}, colour);
    value.Object().AddComponent<game::CoinsText>().current = currency;
    SceneObject& popup = counter.CreateChild("Popup");
    popup.AddComponent<engine::RectTransform>().Place({1.0f, 0.5f}, {120.0f, 50.0f}, {130.0f, 0.0f});
    auto& text = popup.AddComponent<engine::Text>("+0");
    text.fontSize = 30;
    text.alignment = engine::TextAlignment::MiddleLeft;
    text.color = colour;
    text.raycastTarget = false;
    popup.SetActive(false);
    // After the pop-up: the game finds the pop-up as the counter's second child.
    Label(counter, "Caption", caption, 20, {0.2f, 0.5f}, {80.0f, 50.0f}, kDim);
    return counter;
}

// A dial whose needle turns about its centre: the pivot object carries the game's angle, the
// needle inside it starts at `restDegrees` (counter-clockwise) so the game's sweep spans the dial.
SceneObject& Dial(SceneObject& canvas, const char* name, const char* pivotName, Vec2 offset, const char* low,
                  const char* high, const char* caption, float restDegrees, engine::Vec4 needleColour) {
    SceneObject& dial = Box(canvas, name, {0.0f, 0.0f}, {190.0f, 120.0f}, kHud, offset);
    Label(dial, "Caption", caption, 20, {0.5f, 0.12f}, {180.0f, 26.0f}, kDim);
    Label(dial, "Low", low, 22, {0.14f, 0.62f}, {40.0f, 30.0f}, kDim);
    Label(dial, "High", high, 22, {0.86f, 0.62f}, {40.0f, 30.0f}, kDim);
    SceneObject& pivot = dial.CreateChild(pivotName);
    auto& rect = pivot.AddComponent<engine::RectTransform>();
    rect.Place({0.5f, 0.3f}, {12.0f, 12.0f});
    rect.pivot = Vec2(0.5f);
    SceneObject& needle = Box(pivot, "Needle", Vec2(0.5f), {6.0f, 72.0f}, needleColour);
    needle.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    needle.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, restDegrees));
    return dial;
}

}  // namespace

void BuildHud(Build& b) {
    game::GamePlayScript& ride = b.ride;
    SceneObject& canvas = b.canvas;
    const engine::Ref<game::GamePlayScript> rideRef(ride);

    SceneObject& hud = canvas.CreateChild("Hud");
    hud.AddComponent<engine::RectTransform>().StretchToParent();
    ride.Coins = Counter(hud, "Coins", "Coins", {20.0f, -20.0f}, kGold, game::CoinsText::Currency::Balance);
    ride.XP = Counter(hud, "XP", "XP", {20.0f, -84.0f}, {0.55f, 0.85f, 1.0f, 1.0f}, game::CoinsText::Currency::XP);

    SceneObject& smily = Box(hud, "SmilyObj", {0.0f, 1.0f}, {230.0f, 54.0f}, kHud, {20.0f, -148.0f});
    ride.EmojiMode = Label(smily, "EmojiMode", "Happy", 26, {0.62f, 0.5f}, {140.0f, 50.0f});
    SceneObject& face = Box(smily, "SmilieImgGameplay", {0.14f, 0.5f}, {44.0f, 44.0f}, kGold);
    face.GetComponent<engine::Image>()->sprite = ride_ui::kSmilies[0];
    ride.SmilieImgGameplay = face.GetComponent<engine::Image>();
    ride.SmilyObj = smily;
    smily.SetActive(false);

    // Top middle: the delivery's countdown, the fare under it, warning pop-ups below.
    SceneObject& timerPanel = Box(hud, "TimerPanel", {0.5f, 1.0f}, {200.0f, 60.0f}, kHud, {0.0f, -16.0f});
    b.timer.timeText = Label(timerPanel, "TimeText", "0 : 00", 36, Vec2(0.5f), {190.0f, 56.0f});
    timerPanel.SetActive(false);
    SceneObject& fare = Box(hud, "FairObject", {0.5f, 1.0f}, {240.0f, 56.0f}, kHud, {0.0f, -84.0f});
    Label(fare, "Caption", "Fare", 22, {0.25f, 0.5f}, {100.0f, 50.0f}, kDim);
    ride.FairText = Label(fare, "FairText", "0", 32, {0.68f, 0.5f}, {140.0f, 50.0f}, kGold);
    ride.FairObject = fare;
    fare.SetActive(false);
    SceneObject& popups = hud.CreateChild("RedLightParent");
    popups.AddComponent<engine::RectTransform>().Place({0.5f, 0.72f}, {480.0f, 80.0f});
    ride.redLightParent = popups;

    // Above the steering buttons: fuel and damage.
    ride.fuelNeedle = Dial(hud, "FuelGauge", "FuelNeedle", {30.0f, 200.0f}, "E", "F", "Fuel", 67.5f, kAccent)
                          .transform.Find("FuelNeedle")
                          ->Object();
    ride.DamageArrow = Dial(hud, "DamageGauge", "DamageArrow", {236.0f, 200.0f}, "0", "!", "Damage", 50.0f, kStop)
                           .transform.Find("DamageArrow")
                           ->Object();

    // The stop gauge fills while the taxi stands in a customer's or a destination's zone.
    SceneObject& gauge = Box(hud, "ParkingGauge", {0.5f, 0.32f}, {130.0f, 130.0f}, kGo);
    auto& fill = *gauge.GetComponent<engine::Image>();
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.SetFillAmount(0.0f);
    Label(gauge, "Caption", "STOP", 28, Vec2(0.5f), {120.0f, 40.0f});
    ride.parkingImg = fill;
    gauge.SetActive(false);

    // The game's own ride buttons; the vehicle-physics package's set stays empty and off.
    SceneObject& buttons = canvas.CreateChild("GPButtons");
    buttons.AddComponent<engine::RectTransform>().StretchToParent();
    ride.gpButtons = buttons;
    SceneObject& kit = canvas.CreateChild("KitButtons");
    kit.AddComponent<engine::RectTransform>().StretchToParent();
    kit.SetActive(false);
    ride.kitButtons = kit;

    // The steering and pedal controls of the chosen scheme.
    BuildControlPanel(b, buttons);
    SceneObject& horn = Action(buttons, "Horn", "Horn", {1.0f, 0.0f}, {110.0f, 110.0f}, [rideRef] {
        if (rideRef) rideRef->PlayHorn();
    });
    horn.GetComponent<engine::RectTransform>()->anchoredPosition = {-390.0f, 40.0f};
    horn.transform.Find("Label")->Object().GetComponent<engine::Text>()->fontSize = 34;

    auto corner = [&](const char* name, const char* label, float x, std::function<void()> call) {
        SceneObject& o = Action(buttons, name, label, {1.0f, 1.0f}, {110.0f, 60.0f}, std::move(call), kCalm);
        o.transform.Find("Label")->Object().GetComponent<engine::Text>()->fontSize = 26;
        o.GetComponent<engine::RectTransform>()->anchoredPosition = {x, -20.0f};
    };
    corner("Pause", "Pause", -20.0f, [rideRef] {
        if (rideRef) rideRef->Pause();
    });
    const engine::Ref<packages::bike_physics::BicycleCamera> camera = b.links.camera;
    corner("View", "View", -145.0f, [camera] {
        if (camera) camera->NextView();
    });
    const engine::Ref<SceneObject> map = b.links.mapView;
    corner("Map", "Map", -270.0f, [map] {
        if (map) map->SetActive(!map->ActiveSelf());
    });
}

}  // namespace content::ride_ui_detail
