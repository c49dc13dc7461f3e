/*
 * Implements two panel toggles that flip between two pictures and can store the choice as a
 * preference. In both classes i is the index of the picture on show; it is reloaded from the
 * preferences on enable, and the flip methods decide by it alone. Enabling redraws only the
 * picture: the buttons, the wheel and the ticks change when a switching or choosing method is
 * called.
 */
#include "game/vehicle/controlswitch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

constexpr const char* kCarControl = "carcontrol";
constexpr const char* kSound = "Sound";

// An index past the end or an empty entry is skipped, so a scene may leave controls out.
void Show(const std::vector<engine::Ref<engine::SceneObject>>& objects, std::size_t index, bool shown) {
    if (index < objects.size() && objects[index]) objects[index]->SetActive(shown);
}

void ShowPicture(const engine::Ref<engine::SceneObject>& holder, const std::vector<std::string>& pictures,
                 std::size_t index) {
    if (!holder || index >= pictures.size()) return;
    if (auto* image = holder->GetComponent<engine::Image>()) image->sprite = pictures[index];
}

// The steering choice's visibility: left and right buttons or the wheel.
void ShowSteering(const std::vector<engine::Ref<engine::SceneObject>>& controlbtn, bool wheel) {
    if (wheel) {
        Show(controlbtn, 0, false);
        Show(controlbtn, 1, false);
        Show(controlbtn, 2, true);
    } else {
        Show(controlbtn, 2, false);
        Show(controlbtn, 0, true);
        Show(controlbtn, 1, true);
    }
}

}  // namespace

// ---- controlswitch1 ----

void controlswitch1::OnEnable() {
    // Any stored value other than 1, or none at all, counts as the buttons.
    const bool wheel = engine::Prefs().GetInt(kCarControl, 0) == 1;
    i = wheel ? 1 : 0;
    ShowPicture(controls, changeimage, wheel ? 1 : 0);
}

void controlswitch1::Switch() {
    if (i == 1) {
        ShowPicture(controls, changeimage, 0);
        ShowSteering(controlbtn, false);
        i = 0;
        engine::Prefs().SetInt(kCarControl, 0);
    } else if (i == 0) {
        ShowPicture(controls, changeimage, 1);
        ShowSteering(controlbtn, true);
        i = 1;
        engine::Prefs().SetInt(kCarControl, 1);
    }
}

void controlswitch1::LeftRight() {
    engine::Prefs().SetInt(kCarControl, 0);
    ShowSteering(controlbtn, false);
}

void controlswitch1::Streeing() {
    engine::Prefs().SetInt(kCarControl, 1);
    ShowSteering(controlbtn, true);
}

// ---- controlswitch ----

void controlswitch::OnEnable() {
    // The main menu stores "Sound" as a float volume; 1.0 reads as 1 here.
    const bool on = engine::Prefs().GetInt(kSound, 0) == 1;
    // The index runs opposite to the stored value: 1 gives picture 0, while 0 or a missing entry
    // gives picture 1.
    i = on ? 0 : 1;
    ShowPicture(controls, changeimage, on ? 0 : 1);
}

// The return value tells whether a flip happened, and toPictureZero tells which way. With i
// outside 0 and 1 it returns false and leaves the argument and the picture alone.
bool controlswitch::Flip(bool& toPictureZero) {
    if (i == 1) {
        ShowPicture(controls, changeimage, 0);
        i = 0;
        toPictureZero = true;
        return true;
    }
    if (i == 0) {
        ShowPicture(controls, changeimage, 1);
        i = 1;
        toPictureZero = false;
        return true;
    }
    return false;
}

void controlswitch::Switch() {
    bool toZero = false;
    Flip(toZero);
}

void controlswitch::Switch1() {
    bool toZero = false;
    // Writes only after a flip: from i = 1 it goes to picture 0 and stores 1.
    if (Flip(toZero)) engine::Prefs().SetInt(kSound, toZero ? 1 : 0);
}

// Leaves i alone, because in this class it follows the sound picture and not the steering choice.
void controlswitch::LeftRight() {
    engine::Prefs().SetInt(kCarControl, 0);
    ShowSteering(controlbtn, false);
    // Both ticks are set each time, so the one from the previous choice does not stay lit.
    Show(tick, 1, true);
    Show(tick, 0, false);
}

void controlswitch::Streeing() {
    engine::Prefs().SetInt(kCarControl, 1);
    ShowSteering(controlbtn, true);
    Show(tick, 0, true);
    Show(tick, 1, false);
}

}  // namespace game
