// The ride's pause card: resume, restart and home on the left; the graphics quality, the
// volume and the control scheme on the right, worked by the pause menu's settings component.
#include <array>
#include <string>

#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/PauseScript.h"
#include "game/ride/GamePlayScript.h"
#include "game/vehicle/ControlsType.h"

namespace content::ride_ui_detail {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

constexpr Vec2 kCardSize{1040.0f, 540.0f};
constexpr float kArrow = 72.0f;  // the step buttons are square

// Centres `o` on a point of the card given in pixels from its bottom-left corner.
SceneObject& Centre(SceneObject& o, float x, float y) {
    auto& rect = *o.GetComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = Vec2(0.0f);
    rect.pivot = Vec2(0.5f);
    rect.anchoredPosition = {x, y};
    return o;
}

// The schemes the six control types stand for; the last three show no on-screen controls.
struct Scheme {
    const char* name;
    const char* hint;
};
constexpr std::array<Scheme, game::PauseScript::kLastControl + 1> kSchemes{{
    {"Buttons", "Steer with the arrows"},
    {"Steering wheel", "Turn the wheel with a finger"},
    {"Tilt", "Tilt the phone to steer"},
    {"Keys & gamepad", "No on-screen controls"},
    {"Keys & gamepad", "No on-screen controls"},
    {"Keys & gamepad", "No on-screen controls"},
}};

template <typename Op>
std::function<void()> Call(const Ref<game::PauseScript>& pause, Op op) {
    return [pause, op] {
        if (pause) op(*pause);
    };
}

engine::Text& Caption(SceneObject& card, const char* name, const char* text, float y) {
    engine::Text& caption = Label(card, name, text, 24, Vec2(0.0f), {460.0f, 30.0f}, kDim);
    Centre(caption.Object(), 740.0f, y);
    caption.alignment = engine::TextAlignment::MiddleLeft;
    return caption;
}

// A square step button with a "<" or ">" label.
SceneObject& Arrow(SceneObject& card, const char* name, const char* label, float x, float y,
                   std::function<void()> call) {
    SceneObject& arrow = Centre(Action(card, name, label, Vec2(0.0f), {kArrow, kArrow}, std::move(call), kCalm), x, y);
    arrow.transform.Find("Label")->Object().GetComponent<engine::Text>()->bold = true;
    return arrow;
}

void QualityRow(SceneObject& card, game::PauseScript& pause, const Ref<game::PauseScript>& ref) {
    Caption(card, "GraphicsCaption", "Graphics", 398.0f);
    constexpr float y = 344.0f;
    Arrow(card, "DecreaseQuality", "<", 546.0f, y, Call(ref, [](auto& p) { p.DecreaseGameQuality(); }));
    SceneObject& word = Centre(Box(card, "Graphics", Vec2(0.0f), {300.0f, kArrow}, kHud), 740.0f, y);
    pause.GraphicsText = Label(word, "GraphicsText", "Simple", 30, Vec2(0.5f), {290.0f, kArrow}, kGold);
    Arrow(card, "IncreaseQuality", ">", 934.0f, y, Call(ref, [](auto& p) { p.IncreaseGameQuality(); }));
}

void VolumeRow(SceneObject& card, game::PauseScript& pause, const Ref<game::PauseScript>& ref) {
    Caption(card, "VolumeCaption", "Volume", 290.0f);
    // The whole row takes the finger; the track and the knob only show the value.
    SceneObject& slider = Centre(Box(card, "SoundSlider", Vec2(0.0f), {460.0f, 64.0f}, engine::Vec4(0.0f)), 740.0f, 240.0f);
    SceneObject& track = Box(slider, "Track", Vec2(0.5f), {440.0f, 14.0f}, kHud);
    track.GetComponent<engine::Image>()->raycastTarget = false;
    SceneObject& fill = Box(track, "Fill", Vec2(0.5f), Vec2(0.0f), kGo);
    fill.GetComponent<engine::Image>()->raycastTarget = false;
    SceneObject& area = slider.CreateChild("HandleArea");
    // The knob travels a little less than the track, so at either end it stays on the row.
    area.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), {416.0f, 64.0f});
    SceneObject& knob = Box(area, "Handle", Vec2(0.5f), Vec2(0.0f), kText);
    knob.GetComponent<engine::Image>()->sprite = "disc";
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    knob.GetComponent<engine::RectTransform>()->sizeDelta = {44.0f, -20.0f};  // 44 across the row's 64
    auto& control = slider.AddComponent<engine::Slider>();
    control.fillRect = fill.GetComponent<engine::RectTransform>();
    control.handleRect = knob.GetComponent<engine::RectTransform>();
    control.SetValueWithoutNotify(0.5f);
    const Ref<engine::Slider> sliderRef(control);
    control.onValueChanged.AddListener([ref, sliderRef](float) {
        if (ref && sliderRef) ref->SetSound(*sliderRef);
    });
    pause.soundSlider = control;
}

// One entry per control type: its name, a hint, and six dots with its own one lit.
SceneObject& SchemeEntry(SceneObject& card, int type, float y) {
    SceneObject& entry = Centre(Box(card, "Controls" + std::to_string(type), Vec2(0.0f), {300.0f, 96.0f}, kHud), 740.0f, y);
    const Scheme& scheme = kSchemes[static_cast<std::size_t>(type)];
    Label(entry, "Name", scheme.name, 26, {0.5f, 0.75f}, {290.0f, 34.0f}, kGold).bold = true;
    Label(entry, "Hint", scheme.hint, 18, {0.5f, 0.4f}, {290.0f, 24.0f}, kDim);
    for (int dot = 0; dot <= game::PauseScript::kLastControl; ++dot) {
        const float x = 0.5f + (static_cast<float>(dot) - 2.5f) * 0.07f;
        SceneObject& d = Box(entry, "Dot" + std::to_string(dot), {x, 0.14f}, {12.0f, 12.0f}, dot == type ? kGold : kDim * 0.6f);
        d.GetComponent<engine::Image>()->sprite = "disc";
        d.GetComponent<engine::Image>()->raycastTarget = false;
    }
    entry.GetComponent<engine::Image>()->raycastTarget = false;
    entry.SetActive(false);
    return entry;
}

void ControlsRow(Build& b, SceneObject& card, game::PauseScript& pause, const Ref<game::PauseScript>& ref) {
    Caption(card, "ControlsCaption", "Controls", 186.0f);
    constexpr float y = 116.0f;
    Arrow(card, "PreviousControls", "<", 546.0f, y, Call(ref, [](auto& p) { p.SetPreviousControls(); }));
    for (int type = 0; type <= game::PauseScript::kLastControl; ++type) pause.Controls.push_back(SchemeEntry(card, type, y));
    Arrow(card, "NextControls", ">", 934.0f, y, Call(ref, [](auto& p) { p.SetNextControls(); }));
    if (b.ride.gpButtons) pause.controlsType = b.ride.gpButtons->GetComponent<game::ControlsType>();
}

}  // namespace

void BuildPauseScreen(Build& b) {
    SceneObject& screen = Screen(b.canvas, "PauseScreen", kCardSize, "PAUSED");
    SceneObject& card = CardOf(screen);
    Centre(card.transform.Find("Title")->Object(), kCardSize.x * 0.5f, 476.0f);
    const Ref<game::GamePlayScript> ride(b.ride);
    auto on = [ride](void (game::GamePlayScript::*op)()) {
        return [ride, op] {
            if (ride) (ride.Get()->*op)();
        };
    };
    // The ride's own buttons, down the left.
    const Vec2 button{320.0f, 80.0f};
    Centre(Action(card, "Resume", "Resume", Vec2(0.0f), button, on(&game::GamePlayScript::Resume), kGo), 230.0f, 344.0f);
    Centre(Action(card, "Restart", "Restart", Vec2(0.0f), button, on(&game::GamePlayScript::Restart)), 230.0f, 232.0f);
    Centre(Action(card, "Home", "Home", Vec2(0.0f), button, on(&game::GamePlayScript::Home), kCalm), 230.0f, 120.0f);
    SceneObject& divider = Centre(Box(card, "Divider", Vec2(0.0f), {2.0f, 340.0f}, kDim * 0.4f), 450.0f, 232.0f);
    divider.GetComponent<engine::Image>()->raycastTarget = false;

    // Shown with the screen, so it reads the stored settings each time the ride pauses.
    auto& pause = screen.AddComponent<game::PauseScript>();
    const Ref<game::PauseScript> ref(pause);
    QualityRow(card, pause, ref);
    VolumeRow(card, pause, ref);
    ControlsRow(b, card, pause, ref);
    b.ride.pauseScreen = screen;
}

}  // namespace content::ride_ui_detail
