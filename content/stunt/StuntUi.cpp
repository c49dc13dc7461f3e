// The stunt level's interface: the head-up display and controls, the countdown and the panels.
#include "content/stunt/StuntUi.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "content/gameplay/RideControls.h"
#include "content/gameplay/RideUiParts.h"
#include "content/menu/MenuArt.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogStack.h"
#include "engine/ui/Image.h"
#include "engine/ui/PulseAnimation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/StartCamScript.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/TouchButton.h"

namespace content {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
using namespace ride_ui_detail;
using namespace ride_ui_detail::colours;

// The nitro caption, gauge, hint text and button share this blue, so they read as one feature.
constexpr Vec4 kNitro{0.15f, 0.55f, 1.0f, 1.0f};
constexpr Vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

using LevelRef = Ref<game::GameManagerScript>;

// Wraps a call on the level as a button's action. The closure holds its own copy of the reference
// and tests it at each press, so a press with no level behind it does nothing. Op is a template
// parameter because the callers pass generic lambdas.
template <typename Op>
std::function<void()> On(const LevelRef& level, Op op) {
    return [level, op] {
        if (level) op(*level);
    };
}

// Gives a closure that switches the object off. It keeps a Ref, not the C++ reference passed in,
// and tests it when it runs, so it can be stored in a button that is pressed much later.
std::function<void()> Hide(SceneObject& o) {
    const Ref<SceneObject> ref(o);
    return [ref] {
        if (ref) ref->SetActive(false);
    };
}

// Hands the placed object back, so a call can wrap Action(...) and the result still be used for an
// icon or ButtonOf. The panels give x and y in card units from the lower left corner.
SceneObject& At(SceneObject& o, float x, float y) { return CentreAt(o, {x, y}); }

// A full-screen colour that fades out over `seconds` of real time each time it is shown, so
// showing it reads as a quick dip to black.
class FadeOut : public engine::Behaviour {
public:
    // Must be above zero, since the age is divided by it.
    float seconds = 1.2f;
    void Update() override {
        // Unscaled time keeps the fade moving while the game's time scale is zero.
        age_ += engine::Time::UnscaledDeltaTime();
        // Alpha falls in a straight line and stops at 0: with seconds at 1.4 it is 0.5 after 0.7
        // s. The object stays active once clear, so it has to be switched off and on again to
        // replay the fade.
        if (auto* image = Object().GetComponent<engine::Image>()) image->color.a = 1.0f - std::min(age_ / seconds, 1.0f);
    }

protected:
    // Restarts the fade at each showing. It doesn't read `seconds`, so the duration may be set
    // after the component has been added.
    void OnEnable() override {
        age_ = 0.0f;
        if (auto* image = Object().GetComponent<engine::Image>()) image->color.a = 1.0f;
    }

private:
    float age_ = 0.0f;
};

// The keys of the level: nitro held on left shift or N, pause on Esc or P (and a pad's buttons
// for the same); and while the
// controls are hidden (the intro, the pick-up, the end) the keyboard does not drive either.
class StuntKeys : public engine::Behaviour {
public:
    // These three are filled in by BuildStuntUi after the component is added. Update tests each
    // before use and does nothing at all without a level.
    LevelRef level;
    Ref<packages::bike_physics::BicycleCamera> driver;
    Ref<game::CameraFollow> camera;

    void Update() override {
        engine::Input& input = engine::Runtime::Current().input;
        game::GameManagerScript* l = level.Get();
        if (!l) return;
        // The visible state of the on-screen controls doubles as the "player may drive" flag, so
        // code that hides them also silences the keyboard and the pad's nitro and camera buttons.
        const bool driving = l->Controls && l->Controls->ActiveInHierarchy();
        if (driver) {
            driver->readInput = driving;
            // Repeated in each frame without controls, so a key held when they vanish can't leave
            // the vehicle steering or pedalling on.
            if (!driving) driver->ZeroInputs();
        }
        // The nitro button's visibility stands for having nitro to use: keys and pad are ignored
        // until it is on screen. It is a child of the controls, so it counts as hidden whenever
        // they are.
        const bool nosShown = l->Nos && l->Nos->Object().ActiveInHierarchy();
        for (const char* key : {"left shift", "n"}) {
            // Press and release are sent as separate calls, the same pair that the touch button
            // sends from its pointer events.
            if (input.GetKeyDown(key) && driving && nosShown) l->NosClick(true);
            if (input.GetKeyUp(key) && nosShown) l->NosClick(false);
        }
        // A pad: its north button is the nitro, south the camera button, Start pauses, east resumes.
        if (input.GetButtonDown("Horn") && driving && nosShown) l->NosClick(true);
        if (input.GetButtonUp("Horn") && nosShown) l->NosClick(false);
        if (input.GetButtonDown("Camera") && driving && camera) camera->CameraButtonClicked();
        const bool paused = l->PauseDialouge && l->PauseDialouge->ActiveSelf();
        // Handled before the pause keys and followed by a return, so one frame can't both close
        // the pause card and open it again.
        if (input.GetButtonDown("Back") && paused) {
            l->ResumeGame();
            l->PauseDialouge->SetActive(false);
            return;
        }
        // These inputs toggle. With the card up they resume and hide it; otherwise they pause, but
        // not once the level is complete nor while the time scale is already zero, for instance
        // because something else has stopped the game.
        if (input.GetKeyDown("escape") || input.GetKeyDown("p") || input.GetButtonDown("Pause")) {
            if (l->PauseDialouge && l->PauseDialouge->ActiveSelf()) {
                l->ResumeGame();
                l->PauseDialouge->SetActive(false);
            } else if (!game::GameManagerScript::GameComplete && engine::Time::Scale() > 0.0f) {
                l->pausebuttonclicked();
            }
        }
    }
};

// Hides its object once `shown` has been hidden.
class HideWith : public engine::Behaviour {
public:
    Ref<SceneObject> shown;
    void Update() override {
        // ActiveSelf looks at the watched object's own switch, so hiding a parent, such as the
        // whole display, doesn't trigger this. It works one way: showing the watched object again
        // doesn't bring this one back.
        if (shown && !shown->ActiveSelf()) Object().SetActive(false);
    }
};

// A rounded chip of the head-up display with a caption over a value.
engine::Text& Chip(SceneObject& hud, const char* name, const char* caption, Vec2 anchor, Vec2 offset, Vec2 size,
                   const char* icon = nullptr) {
    // Builds the box, its caption and an optional icon, and returns the value's text, which the
    // caller hands to the level to be updated during play.
    SceneObject& chip = Box(hud, name, anchor, size, kHud, offset, kRadius);
    Label(chip, "Caption", caption, 16, {0.5f, 0.78f}, {size.x - 16.0f, 22.0f}, kDim).raycastTarget = false;
    if (icon) Icon(chip, "Icon", icon, {0.2f, 0.38f}, Vec2(30.0f));
    // An icon pushes the value to the right: in a chip 190 wide the icon is centred at 38 and the
    // value at 114 instead of 95.
    engine::Text& value = Label(chip, "Value", "0", 32, {icon ? 0.6f : 0.5f, 0.38f}, {size.x - 40.0f, 40.0f}, kText);
    value.bold = true;
    return value;
}

// A horizontal gauge inside a chip, empty at start.
engine::Image& Gauge(SceneObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec4 colour) {
    // The track is the dark bed and the bar lies over it at the same size. A radius of half the
    // height rounds the ends, 7 for a gauge 14 high.
    SceneObject& track = Box(parent, std::string(name) + "Track", anchor, size, kQuiet, Vec2(0.0f), size.y * 0.5f);
    SceneObject& bar = Box(track, name, Vec2(0.5f), size, colour, Vec2(0.0f), size.y * 0.5f);
    auto& fill = *bar.GetComponent<engine::Image>();
    // The bar keeps its full size and is revealed from one side by its fill amount, so the image
    // must be of the filled type for the level's updates to show.
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.SetFillAmount(0.0f);
    fill.raycastTarget = false;
    // The image returned belongs to the inner bar; its parent is the track. Whoever moves the
    // gauge must move that parent.
    return fill;
}

// The object must already carry a Button, because the result is dereferenced without a test.
engine::Button& ButtonOf(SceneObject& o) { return *o.GetComponent<engine::Button>(); }

// Builds the display under one safe-area root and stores in the level each part that changes
// during play. The level then writes to those parts directly; nothing here polls it.
void Hud(game::GameManagerScript& level, const StuntUiLinks& links, SceneObject& canvas) {
    const LevelRef l(level);
    SceneObject& hud = canvas.CreateChild("Hud");
    hud.AddComponent<engine::SafeAreaFitter>();
    engine::Text& coins = Chip(hud, "Coins", "COINS", {0.0f, 1.0f}, {kMargin, -kMargin}, {190.0f, 84.0f}, menu_art::kCoin);
    level.coinsPickText = coins;
    engine::Text& clock = Chip(hud, "Clock", "TIME LEFT", {0.5f, 1.0f}, {0.0f, -kMargin}, {200.0f, 84.0f});
    // Shows the full time from the first frame, in the clock's own format, before the countdown of
    // the level has written anything.
    clock.text = game::GameManagerScript::ClockText(game::GameManagerScript::kLevelSeconds);
    level.TimeText = clock;

    // Nitro: its gauge under the coins; the hint to go and find a canister until a pad is used.
    SceneObject& nitro = Box(hud, "NitroChip", {0.0f, 1.0f}, {190.0f, 44.0f}, kHud, {kMargin, -118.0f}, kRadius);
    // Placed by an anchor that is also their pivot: the caption from the left edge, the gauge from the right.
    engine::Text& nitroCaption = Label(nitro, "Caption", "NITRO", 16, {0.0f, 0.5f}, {64.0f, 24.0f}, kNitro);
    nitroCaption.bold = true;
    nitroCaption.Object().GetComponent<engine::RectTransform>()->anchoredPosition = {14.0f, 0.0f};
    level.nitrobar = Gauge(nitro, "nitrobar", {1.0f, 0.5f}, {100.0f, 14.0f}, kNitro);
    // The step up to the parent moves the track together with its bar. Shifting the bar alone
    // would slide it out of its bed. The offset leaves 14 units between the gauge and the chip's
    // right edge.
    level.nitrobar->Object().transform.Parent()->Object().GetComponent<engine::RectTransform>()->anchoredPosition = {-14.0f, 0.0f};
    SceneObject& hint = Box(hud, "NosObj", {0.5f, 0.0f}, {520.0f, 40.0f}, kHud, {0.0f, 30.0f}, kRadius);
    Label(hint, "Text", "Grab a blue nitro canister, then hold NITRO", 19, Vec2(0.5f), {500.0f, 36.0f}, kNitro).raycastTarget = false;
    level.NosObj = hint;

    // The pick-up gauge fills while the vehicle stands in the green box.
    SceneObject& park = Box(hud, "ParkingChip", {0.5f, 1.0f}, {300.0f, 56.0f}, kHud, {0.0f, -120.0f}, kRadius);
    Label(park, "Caption", "PICK-UP: STOP IN THE GREEN BOX", 15, {0.5f, 0.75f}, {290.0f, 20.0f}, kDim);
    engine::Image& parking = Gauge(park, "ParkingBar", {0.5f, 0.32f}, {260.0f, 14.0f}, kGo);
    level.ParkingBar = parking;
    // The chip goes once its gauge has been put away (the passenger is aboard).
    park.AddComponent<HideWith>().shown = parking.Object();

    SceneObject& pause = Action(hud, "Pause", "II", {1.0f, 1.0f}, {84.0f, 84.0f}, On(l, [](auto& g) { g.pausebuttonclicked(); }), kQuiet);
    pause.GetComponent<engine::RectTransform>()->anchoredPosition = {-kMargin, -kMargin};
    // Copied out of `links` because the button's closure outlives this call, while `links` is just
    // a reference to the caller's data.
    const Ref<game::CameraFollow> camera = links.camera;
    SceneObject& cam = Action(hud, "CameraButton", "CAM", {1.0f, 1.0f}, {84.0f, 64.0f},
                              [camera] {
                                  if (camera) camera->CameraButtonClicked();
                              },
                              kQuiet);
    cam.GetComponent<engine::RectTransform>()->anchoredPosition = {-kMargin, -124.0f};
    SceneObject& tutorial = Box(hud, "CameraTutorial", {1.0f, 1.0f}, {300.0f, 48.0f}, kHud, {-130.0f, -132.0f}, kRadius);
    Label(tutorial, "Text", "Orbit: steer keys turn the view", 18, Vec2(0.5f), {290.0f, 44.0f}).raycastTarget = false;
    tutorial.SetActive(false);
    // The camera script receives the hint already hidden and so decides when it appears.
    if (camera) camera->Tutorial = tutorial;
}

// Builds the touch controls and leaves them hidden. Pedals and arrows feed two consumers: a
// VirtualAxisButton drives a named input axis, and a TouchButton is registered with the
// MobileButtons set.
void Controls(game::GameManagerScript& level, const StuntUiLinks& links, SceneObject& canvas) {
    const LevelRef l(level);
    SceneObject& controls = canvas.CreateChild("Controls");
    controls.AddComponent<engine::SafeAreaFitter>();
    auto& set = controls.AddComponent<packages::vehicle_physics::MobileButtons>();
    // Makes one hold-down button: an outer pale box with a coloured face 10 units smaller, which
    // leaves a rim of 5 on each side. The handlers go on the outer box, so that is the object
    // returned.
    auto hold = [&](const char* name, const char* label, Vec2 offset, Vec2 size, Vec4 colour, const char* axis, float value) -> SceneObject& {
        SceneObject& b = Box(controls, name, {0.0f, 0.0f}, size, {1.0f, 1.0f, 1.0f, 0.85f}, offset, 30.0f);
        SceneObject& face = Box(b, "Face", Vec2(0.5f), size - Vec2(10.0f), colour, Vec2(0.0f), 26.0f);
        // The face covers nearly the whole button, so it must let touches through to the box
        // beneath, where the handlers are.
        face.GetComponent<engine::Image>()->raycastTarget = false;
        // Longer words get a smaller share of the height: RACE at 170 gives 34 and BRAKE at 140
        // gives 28. An arrow at 150 gives 45, since its three UTF-8 bytes still count as short.
        const int font = static_cast<int>(size.y * (std::string(label).size() > 3 ? 0.2f : 0.3f));
        Label(face, "Label", label, font, Vec2(0.5f), size - Vec2(16.0f), InkOn(colour)).bold = true;
        b.AddComponent<VirtualAxisButton>(axis, value);
        return b;
    };
    const Vec4 steer{0.06f, 0.07f, 0.1f, 0.72f};
    set.leftButton = hold("Left", "\u25C0", {30.0f, 30.0f}, {150.0f, 150.0f}, steer, "Horizontal", -1.0f).AddComponent<packages::vehicle_physics::TouchButton>();
    set.rightButton = hold("Right", "\u25B6", {200.0f, 30.0f}, {150.0f, 150.0f}, steer, "Horizontal", 1.0f).AddComponent<packages::vehicle_physics::TouchButton>();
    // The race button is the pedal; nitro locks it while it burns.
    SceneObject& race = hold("RACE", "RACE", {0.0f, 0.0f}, {170.0f, 170.0f}, kGo, "Vertical", 1.0f);
    // The helper anchors to the lower left, so the two pedals are placed again from the lower
    // right corner. Their zero offsets above are just fillers.
    race.GetComponent<engine::RectTransform>()->Place({1.0f, 0.0f}, {170.0f, 170.0f}, {-kMargin - 6.0f, 30.0f});
    // The hold helper adds no Button, so one has to be added before ButtonOf can fetch it for the
    // level.
    race.AddComponent<engine::Button>();
    level.RACE = ButtonOf(race);
    set.gasButton = race.AddComponent<packages::vehicle_physics::TouchButton>();
    // Shares the Vertical axis with the race pedal but pushes it the other way, -1 against +1.
    SceneObject& brake = hold("Brake", "BRAKE", {0.0f, 0.0f}, {140.0f, 140.0f}, kStop, "Vertical", -1.0f);
    brake.GetComponent<engine::RectTransform>()->Place({1.0f, 0.0f}, {140.0f, 140.0f}, {-220.0f, 30.0f});
    set.brakeButton = brake.AddComponent<packages::vehicle_physics::TouchButton>();

    // Nitro: shown once a canister is picked up; held down it burns. Its first child glows.
    SceneObject& nos = Box(controls, "Nos", {1.0f, 0.0f}, {130.0f, 130.0f}, kNitro, {-kMargin - 26.0f, 226.0f}, 65.0f);
    // Wider than the button by 16, so a rim of 8 shows around it. It ignores touches, leaving them
    // to the button.
    SceneObject& glow = Box(nos, "Glow", Vec2(0.5f), {146.0f, 146.0f}, {0.5f, 0.85f, 1.0f, 0.45f}, Vec2(0.0f), 73.0f);
    glow.GetComponent<engine::Image>()->raycastTarget = false;
    glow.transform.SetSiblingIndex(0);
    Label(nos, "Label", "NITRO", 28, Vec2(0.5f), {120.0f, 40.0f}).bold = true;
    auto& button = nos.AddComponent<engine::Button>();
    level.Nos = button;
    // Nitro burns for as long as it is held, so it needs separate down and up events; a Button's
    // click would give just one.
    struct NitroHold : engine::Behaviour, engine::PointerDownHandler, engine::PointerUpHandler {
        LevelRef level;
        void OnPointerDown(const engine::PointerEventData&) override {
            if (level) level->NosClick(true);
        }
        void OnPointerUp(const engine::PointerEventData&) override {
            if (level) level->NosClick(false);
        }
    };
    nos.AddComponent<NitroHold>().level = l;
    // Added switched off, so the button stays still until something enables the pulse.
    nos.AddComponent<engine::PulseAnimation>().SetEnabled(false);
    nos.SetActive(false);

    // Back on the track at the last checkpoint.
    const Ref<game::VehicleManagerScript> vehicles = links.vehicles;
    const Ref<game::CameraFollow> camera = links.camera;
    // The vehicle is put back before the camera is reset, the same order as Continue on the
    // second-chance card.
    SceneObject& reset = Action(controls, "Reset", "Reset", {1.0f, 1.0f}, {110.0f, 56.0f},
                                [vehicles, camera] {
                                    if (vehicles) vehicles->ResetVehicle();
                                    if (camera) camera->ResetCamera();
                                },
                                kCalm);
    // Continues the right-hand column: the camera button starts at 124 and is 64 high, ending at
    // 188, which leaves a gap of 18 above this one.
    reset.GetComponent<engine::RectTransform>()->anchoredPosition = {-kMargin, -206.0f};
    level.resetBtn = ButtonOf(reset);
    // Hidden until play starts. StuntKeys reads this same state, so the keyboard is held off too.
    controls.SetActive(false);
    level.Controls = controls;
}

// The countdown's pictures, each a big disc with its number; hidden until the intro shows them.
void Countdown(game::StartCamScript& intro, SceneObject& canvas) {
    SceneObject& counts = canvas.CreateChild("Countdown");
    // Stretched over the canvas so that the discs' anchors are fractions of the whole screen.
    counts.AddComponent<engine::RectTransform>().StretchToParent();
    auto count = [&](const char* name, const char* text, Vec4 colour) -> SceneObject& {
        SceneObject& disc = Box(counts, name, {0.5f, 0.6f}, {180.0f, 180.0f}, colour, Vec2(0.0f), 90.0f);
        disc.GetComponent<engine::Image>()->raycastTarget = false;
        engine::Text& t = Label(disc, "Text", text, 100, Vec2(0.5f), {180.0f, 140.0f}, InkOn(colour));
        t.bold = true;
        // All four share one spot, so they start hidden and are meant to be shown one at a time.
        disc.SetActive(false);
        return disc;
    };
    intro.c3 = count("c3", "3", kStop);
    intro.c2 = count("c2", "2", kAccent);
    intro.c1 = count("c1", "1", kGold);
    intro.go = count("go", "GO!", kGo);
    // "GO!" needs more room than a digit, so its disc becomes a pill 280 wide. The label is
    // widened with it, found by the name "Text" that the helper gave it.
    intro.go->GetComponent<engine::RectTransform>()->sizeDelta = {280.0f, 180.0f};
    intro.go->transform.Find("Text")->Object().GetComponent<engine::RectTransform>()->sizeDelta = {280.0f, 140.0f};
}

// Returned hidden; the level keeps the reference and shows it when the run ends.
SceneObject& Banner(SceneObject& canvas, const char* name, const char* text, Vec4 colour) {
    SceneObject& banner = Box(canvas, name, {0.5f, 0.55f}, {760.0f, 150.0f}, colour, Vec2(0.0f), kCardRadius);
    engine::Text& t = Label(banner, "Text", text, 72, Vec2(0.5f), {720.0f, 110.0f}, InkOn(colour));
    t.bold = true;
    banner.SetActive(false);
    return banner;
}

// Lays out a caption on the left and a value on the right, each 60 from the card's edge. For width
// 760 the caption is 380 wide centred at 250, spanning 60 to 440; the value is 266 wide centred at
// 567, spanning 434 to 700.
engine::Text& Row(SceneObject& card, const char* name, const char* caption, float y, float width) {
    engine::Text& label = Label(card, std::string(name) + "Caption", caption, 28, Vec2(0.0f), {width * 0.5f, 44.0f}, kDim);
    label.alignment = engine::TextAlignment::MiddleLeft;
    CentreAt(label.Object(), {60.0f + width * 0.25f, y});
    engine::Text& value = Label(card, name, "0", 34, Vec2(0.0f), {width * 0.35f, 44.0f}, kGold);
    value.alignment = engine::TextAlignment::MiddleRight;
    value.bold = true;
    CentreAt(value.Object(), {width - 60.0f - width * 0.175f, y});
    return value;
}

// Builds each card and stores it in the level, which opens it. Buttons reach the level through On,
// or hide their own card through Hide.
void Panels(game::GameManagerScript& level, SceneObject& canvas) {
    const LevelRef l(level);
    // Second chance after the first fall: back to the last checkpoint.
    {
        SceneObject& screen = Screen(canvas, "chancePanel", {640.0f, 340.0f}, "SECOND CHANCE");
        SceneObject& card = CardOf(screen);
        Label(card, "Message", "You fell off the track! Back to your last checkpoint.", 26, {0.5f, 0.55f}, {560.0f, 80.0f}, kDim);
        const std::function<void()> hide = Hide(screen);
        // Vehicle and camera are looked up through their static instances at the moment of the
        // press, because this function isn't given the links.
        Action(card, "Continue", "Continue", {0.5f, 0.2f}, {260.0f, 76.0f},
               [hide] {
                   hide();
                   if (game::VehicleManagerScript::instance) game::VehicleManagerScript::instance->ResetVehicle();
                   if (game::CameraFollow::instance) game::CameraFollow::instance->ResetCamera();
               },
               kGo);
        level.chancePanel = screen;
    }
    // The revive offer after the second fall, with its countdown.
    {
        SceneObject& screen = Screen(canvas, "ResetVideoPanel", {640.0f, 420.0f}, "CONTINUE?");
        SceneObject& card = CardOf(screen);
        SceneObject& ring = Box(card, "Ring", {0.5f, 0.57f}, {130.0f, 130.0f}, kStop, Vec2(0.0f), 65.0f);
        engine::Text& digit = Label(ring, "VideoCountText", "5", 72, Vec2(0.5f), {120.0f, 100.0f});
        digit.bold = true;
        // The "5" is a starting text; the level holds this label so that it can count down in it.
        level.VideoCountText = digit;
        Label(card, "Message", "Watch a video to keep riding", 24, {0.5f, 0.33f}, {560.0f, 40.0f}, kDim);
        SceneObject& watch = Action(card, "WatchVideo", "Revive", {0.5f, 0.13f}, {300.0f, 72.0f},
                                    On(l, [](auto& g) { g.WatchVideoToReset(); }), kGold);
        Icon(watch, "Video", menu_art::kVideo, {0.14f, 0.5f}, Vec2(34.0f), kInk);
        level.ResetVideoPanel = screen;
    }
    // Results.
    {
        // The card and its rows take the same width, so the columns stay aligned if it changes.
        const float w = 760.0f;
        SceneObject& screen = Screen(canvas, "CompletePanel", {w, 560.0f}, "LEVEL COMPLETE");
        SceneObject& card = CardOf(screen);
        Icon(card, "Trophy", menu_art::kTrophy, {0.5f, 0.78f}, Vec2(64.0f), kGold);
        level.completeCoinsText = Row(card, "completeCoinsText", "Coins collected", 340.0f, w);
        level.completeRewardText = Row(card, "completeRewardText", "Level reward", 292.0f, w);
        level.completeTotalCoinsText = Row(card, "completeTotalCoinsText", "Total", 236.0f, w);
        SceneObject& twice = At(Action(card, "DoubleCoins", "Double coins", Vec2(0.0f), {320.0f, 64.0f},
                                       On(l, [](auto& g) { g.WatchVideoToDoubleCoins(); }), kGold),
                                w * 0.5f, 160.0f);
        Icon(twice, "Video", menu_art::kVideo, {0.1f, 0.5f}, Vec2(34.0f), kInk);
        // Kept by the level so that it can control the button after the panel is built.
        level.doubleCoinsButton = ButtonOf(twice);
        // Four buttons 160 wide with centres 180 apart: 110, 290, 470 and 650. That leaves gaps of
        // 20 and margins of 30 in a card of 760.
        At(Action(card, "Home", "Home", Vec2(0.0f), {160.0f, 72.0f}, On(l, [](auto& g) { g.HomeClicked(); }), kCalm), 110.0f, 60.0f);
        At(Action(card, "Rate", "Rate us", Vec2(0.0f), {160.0f, 72.0f},
                  On(l, [](auto& g) {
                      // The rating card is built further down, after this button. That works
                      // because the level's reference is read at the press, not now.
                      if (g.RateusPanel) g.RateusPanel->SetActive(true);
                  }),
                  kQuiet),
           290.0f, 60.0f);
        At(Action(card, "Restart", "Restart", Vec2(0.0f), {160.0f, 72.0f}, On(l, [](auto& g) { g.RestartClicked(); }), kQuiet),
           470.0f, 60.0f);
        At(Action(card, "Next", "Next", Vec2(0.0f), {160.0f, 72.0f}, On(l, [](auto& g) { g.NextClicked(); }), kGo), 650.0f, 60.0f);
        level.CompletePanel = screen;
    }
    {
        SceneObject& screen = Screen(canvas, "FailedPanel", {640.0f, 360.0f}, "LEVEL FAILED");
        SceneObject& card = CardOf(screen);
        Label(card, "Message", "Try again: the clock, the coins and the passenger are waiting.", 24, {0.5f, 0.58f}, {560.0f, 80.0f}, kDim);
        // Two buttons of 240 centred at 180 and 460 fill 60 to 300 and 340 to 580, symmetric in a
        // card of 640.
        At(Action(card, "Home", "Home", Vec2(0.0f), {240.0f, 80.0f}, On(l, [](auto& g) { g.HomeClicked(); }), kCalm), 180.0f, 70.0f);
        At(Action(card, "Restart", "Restart", Vec2(0.0f), {240.0f, 80.0f}, On(l, [](auto& g) { g.RestartClicked(); }), kGo), 460.0f, 70.0f);
        level.FailedPanel = screen;
    }
    {
        SceneObject& screen = Screen(canvas, "PauseDialouge", {560.0f, 440.0f}, "PAUSED");
        SceneObject& card = CardOf(screen);
        const std::function<void()> hide = Hide(screen);
        Action(card, "Resume", "Resume", {0.5f, 0.6f}, {320.0f, 76.0f},
               [l, hide] {
                   // Resuming and hiding are two steps, as in StuntKeys, and both places must do
                   // both. The card closes even if the level reference is empty.
                   if (l) l->ResumeGame();
                   hide();
               },
               kGo);
        Action(card, "Restart", "Restart", {0.5f, 0.38f}, {320.0f, 76.0f}, On(l, [](auto& g) { g.RestartClicked(); }), kQuiet);
        Action(card, "Home", "Home", {0.5f, 0.16f}, {320.0f, 76.0f}, On(l, [](auto& g) { g.HomeClicked(); }), kCalm);
        level.PauseDialouge = screen;
    }
    {
        SceneObject& screen = Screen(canvas, "RateusPanel", {600.0f, 340.0f}, "ENJOYING PEDICAB?");
        SceneObject& card = CardOf(screen);
        Icon(card, "Star", menu_art::kStar, {0.5f, 0.6f}, Vec2(56.0f), kGold);
        Label(card, "Message", "Give us a like in the store.", 26, {0.5f, 0.44f}, {540.0f, 40.0f}, kDim);
        At(Action(card, "NotNow", "Not now", Vec2(0.0f), {220.0f, 76.0f}, Hide(screen), kQuiet), 160.0f, 66.0f);
        At(Action(card, "Like", "Like", Vec2(0.0f), {220.0f, 76.0f}, On(l, [](auto& g) { g.LikeClicked(); }), kGo), 440.0f, 66.0f);
        level.RateusPanel = screen;
    }
    // A plain box on the canvas instead of a Screen with a card: it informs while play goes on and
    // has no button.
    SceneObject& notice = Box(canvas, "passengerPickpanel", {0.5f, 0.72f}, {640.0f, 64.0f}, kGo, Vec2(0.0f), kRadius);
    Label(notice, "Text", "Passenger pick-up: hold still in the box", 24, Vec2(0.5f), {620.0f, 56.0f}).bold = true;
    notice.SetActive(false);
    level.passengerPickpanel = notice;
    level.completeimage = Banner(canvas, "completeimage", "LEVEL COMPLETE!", kGo);
    level.faildimage = Banner(canvas, "faildimage", "LEVEL FAILED", kStop);
}

SceneObject& Fade(SceneObject& canvas, const char* name, float seconds) {
    SceneObject& fade = Overlay(canvas, name, kBlack);
    // A faded-out overlay is still active and covers the screen, so it must not take touches meant
    // for the buttons.
    fade.GetComponent<engine::Image>()->raycastTarget = false;
    fade.AddComponent<FadeOut>().seconds = seconds;
    return fade;
}

}  // namespace

// Assembles the whole interface on one canvas and wires it to the level, the intro and the camera.
// Order matters: Controls fills level.Controls before the intro copies it, Panels creates the
// cards before the dialog stack looks them up, and the first fade exists before it is shared.
// Afterwards the level and the intro drive the parts through the stored references, while
// StuntKeys handles keyboard and pad.
SceneObject& BuildStuntUi(const StuntUiLinks& links) {
    // Comes first so that the coin, video, trophy and star art is registered before the builders
    // ask for it.
    RegisterMenuArt();
    game::GameManagerScript& level = links.level;
    SceneObject& canvas = MakeCanvas("StuntCanvas", 10);
    Hud(level, links, canvas);
    Controls(level, links, canvas);
    // The intro and the level share the same controls object, so either can reveal it.
    links.intro.Controls = level.Controls;
    Countdown(links.intro, canvas);
    Panels(level, canvas);
    // Every card is a dialog of the stack; the display, the controls and the banners are not.
    auto& stack = canvas.AddComponent<engine::DialogStack>();
    // Cards are found by name among the canvas's direct children and the result is used without a
    // test. A card renamed in Panels must be renamed here too.
    for (const char* name : {"chancePanel", "ResetVideoPanel", "CompletePanel", "FailedPanel", "PauseDialouge", "RateusPanel"})
        stack.Add(canvas.transform.Find(name)->Object());
    level.FadePanel = Fade(canvas, "FadePanel", 1.4f);
    // The level and the intro share this overlay; the second, slower one belongs to the intro
    // alone.
    links.intro.FadePanel = level.FadePanel;
    links.intro.fadepanel2 = Fade(canvas, "FadePanel2", 1.8f);

    // Lives on the canvas, not on the controls, because it must keep running while they are hidden
    // to hold the driver's inputs at zero.
    auto& keys = canvas.AddComponent<StuntKeys>();
    keys.level = LevelRef(level);
    keys.driver = links.driver;
    keys.camera = links.camera;
    return canvas;
}

}  // namespace content
