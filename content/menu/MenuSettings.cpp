/*
 * Builds the settings dialog: two switches, a volume slider, two rows of three choices and a Done
 * button. The helpers place the parts of a row at a given distance below the card's top, and
 * BuildSettings hangs the callbacks on them. Taps go to MainMenuScript for sound and music, and to
 * SettingScript for volume, quality and steering. The callbacks hold engine::Ref copies and test
 * them before use, because they run long after this function has returned. The canvas, menu and
 * script in MenuBuild have to exist beforehand.
 */
#include <string>

#include "content/menu/ChoiceMarks.h"
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/SettingScript.h"
#include "game/persistence/DatabaseManager.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

constexpr Vec2 kCard{820.0f, 600.0f};
constexpr float kLabelX = 150.0f;  // from the card's left edge: the row names' centre
constexpr float kValueX = 520.0f;  // from the card's left edge: the controls' centre

void RowName(SceneObject& card, const char* name, float y) {
    Label(card, std::string(name) + "Name", name, type::kHeading, {0.0f, 1.0f}, {240.0f, 50.0f}, {kLabelX, y},
          colours::kDim, engine::TextAlignment::MiddleLeft);
}

// An on/off switch: child 0 is the off look, child 1 the on look.
SceneObject& Switch(SceneObject& card, const char* name, float y) {
    SceneObject& toggle = Box(card, name, {0.0f, 1.0f}, {180.0f, 64.0f}, colours::kTrack, {kValueX, y}, 32.0f);
    toggle.AddComponent<engine::Button>();
    // The looks are pictures, not buttons: the toggle itself takes the tap.
    for (const char* look : {"Off", "On"}) {
        // The second letter tells the looks apart: 'n' in "On", 'f' in "Off". The order of the
        // loop matters too, since isOn in BuildSettings reads child 1 as the on look.
        const bool on = look[1] == 'n';
        SceneObject& face = Box(toggle, look, Vec2(0.5f), {180.0f, 64.0f}, on ? colours::kGo : colours::kQuiet,
                                Vec2(0.0f), 32.0f);
        face.GetComponent<engine::Image>()->raycastTarget = false;
        Label(face, "Label", on ? "ON" : "OFF", type::kBody, Vec2(0.5f), {180.0f, 64.0f}, Vec2(0.0f), colours::kText,
              engine::TextAlignment::MiddleCenter, true);
    }
    SceneObject& off = toggle.transform.Child(0).Object();
    // With this look hidden and the other left active, a new switch reads as on until something
    // changes it.
    off.SetActive(false);
    return toggle;
}

// Three choices in a row, each with a tick child that marks the one in use.
std::vector<engine::Ref<SceneObject>> Choices(SceneObject& card, const char* name, const char* const labels[3],
                                              float y, std::vector<engine::Ref<SceneObject>>* buttons) {
    std::vector<engine::Ref<SceneObject>> ticks;
    for (int i = 0; i < 3; ++i) {
        // The centres fall at 324, 520 and 716. With buttons 180 wide that leaves 16 pixels
        // between them, and the last one ends at 806, just inside the 820 pixel card.
        const float x = kValueX + (static_cast<float>(i) - 1.0f) * 196.0f;
        SceneObject& b = Button(card, std::string(name) + labels[i], labels[i], {0.0f, 1.0f}, {180.0f, 64.0f}, {},
                                {.colour = colours::kQuiet, .fontSize = type::kBody}, {x, y});
        SceneObject& tick = Icon(b, "Tick", menu_art::kTick, {1.0f, 1.0f}, {30.0f, 30.0f}, {-4.0f, -4.0f},
                                 colours::kGold);
        // Ticks start hidden and are returned in label order, so that index i of the result
        // belongs to the button that sends i as its choice.
        tick.SetActive(false);
        ticks.emplace_back(tick);
        if (buttons) buttons->emplace_back(b);
    }
    return ticks;
}

}  // namespace

void BuildSettings(MenuBuild& b) {
    SceneObject& dialog = Dialog(b.canvas, "Settings", kCard, "Settings");
    SceneObject& card = CardOf(dialog);
    auto& settings = dialog.AddComponent<game::SettingScript>();
    const engine::Ref<game::SettingScript> settingsRef(settings);
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);

    RowName(card, "Sound", -140.0f);
    SceneObject& sound = Switch(card, "SoundToggle", -140.0f);
    RowName(card, "Music", -220.0f);
    SceneObject& music = Switch(card, "MusicToggle", -220.0f);
    const engine::Ref<SceneObject> soundRef(sound), musicRef(music);
    // The state is read from the looks and not kept in a flag here, so a tap follows whatever last
    // changed the switch. A switch that is gone counts as off.
    auto isOn = [](const engine::Ref<SceneObject>& t) { return t && t->transform.Child(1).Object().ActiveSelf(); };
    sound.GetComponent<engine::Button>()->onClick.AddListener([=] {
        if (!script || !soundRef) return;
        if (isOn(soundRef)) script->SoundOff(*soundRef);
        else script->SoundOn(*soundRef);
        // Comes after the switch has been handled, so the sound is asked for under the new
        // setting.
        if (menu) menu->PlayButtonSound();
    });
    music.GetComponent<engine::Button>()->onClick.AddListener([=] {
        if (!script || !musicRef) return;
        if (isOn(musicRef)) script->MusicOff(*musicRef);
        else script->MusicOn(*musicRef);
        if (menu) menu->PlayButtonSound();
    });
    b.script.soundPannel = sound;
    b.script.musicPannel = music;

    // The master volume.
    RowName(card, "Volume", -300.0f);
    SceneObject& track = Box(card, "VolumeSlider", {0.0f, 1.0f}, {380.0f, 18.0f}, colours::kTrack, {kValueX, -300.0f}, 9.0f);
    auto& slider = track.AddComponent<engine::Slider>();
    SceneObject& fillArea = track.CreateChild("Fill");
    auto& fillRect = fillArea.AddComponent<engine::RectTransform>();
    fillRect.StretchToParent();
    auto& fillImage = fillArea.AddComponent<engine::Image>();
    fillImage.color = colours::kAccent;
    fillImage.cornerRadius = 9.0f;
    fillImage.raycastTarget = false;
    SceneObject& handle = Box(track, "Handle", Vec2(0.5f), {44.0f, 44.0f}, colours::kText, Vec2(0.0f), 22.0f);
    // Neither the fill nor the handle takes touches, so a drag that begins on either goes to the
    // track, which holds the Slider.
    handle.GetComponent<engine::Image>()->raycastTarget = false;
    slider.fillRect = fillRect;
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    // The range is set before the listener is added, so nothing this does to the value can reach
    // SetSound during the build.
    slider.SetRange(0.0f, 1.0f);
    settings.soundSlider = slider;
    slider.onValueChanged.AddListener([settingsRef, sliderRef = engine::Ref<engine::Slider>(slider)](float) {
        if (settingsRef && sliderRef) settingsRef->SetSound(*sliderRef);
    });

    // A label's place is the number sent on: a tap on "Fantastic" calls SetQuality(2). Reordering
    // the labels would change what each one selects.
    static const char* const kQualities[3] = {"Simple", "Good", "Fantastic"};
    RowName(card, "Graphics", -380.0f);
    std::vector<engine::Ref<SceneObject>> qualityButtons;
    const std::vector<engine::Ref<SceneObject>> qualityTicks = Choices(card, "Quality", kQualities, -380.0f, &qualityButtons);
    static const char* const kControls[3] = {"Buttons", "Wheel", "Tilt"};
    RowName(card, "Steering", -460.0f);
    std::vector<engine::Ref<SceneObject>> controlButtons;
    const std::vector<engine::Ref<SceneObject>> controlTicks = Choices(card, "Control", kControls, -460.0f, &controlButtons);
    for (int i = 0; i < 3; ++i) {
        settings.QualityTicks[static_cast<std::size_t>(i)] = qualityTicks[static_cast<std::size_t>(i)];
        qualityButtons[static_cast<std::size_t>(i)]->GetComponent<engine::Button>()->onClick.AddListener(
            [settingsRef, menu, i] {
                if (menu) menu->PlayButtonSound();
                if (settingsRef) settingsRef->SetQuality(i);
            });
        controlButtons[static_cast<std::size_t>(i)]->GetComponent<engine::Button>()->onClick.AddListener(
            [settingsRef, menu, i] {
                if (menu) menu->PlayButtonSound();
                if (settingsRef) settingsRef->SetControls(i);
            });
    }
    // The steering in use is the stored one, whoever stored it last (here or the pause card).
    auto& steering = card.AddComponent<ChoiceMarks>();
    steering.marks = controlTicks;
    // Looked up at each call instead of once during the build, so a change made elsewhere is
    // picked up. Without a database manager the answer is 0, the index of "Buttons".
    steering.chosen = [] { return game::DatabaseManager::instance ? game::DatabaseManager::instance->GetControlType() : 0; };

    Button(card, "Close", "Done", {0.5f, 0.0f}, {260.0f, kButtonHeight},
           [menu] {
               if (menu) menu->CloseSettings();
           },
           {.colour = colours::kGo, .main = true}, {0.0f, 58.0f});
    // Both owners refer to the same dialog, each through its own field.
    b.menu.settingsPanel = dialog;
    b.script.settingsPannel = dialog;
}

}  // namespace content::menu_detail
