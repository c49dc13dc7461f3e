/*
 * Drives the mode screen from integers in the preference store. Enabling it returns to the mode
 * panel and sets the buy and mode buttons from the unlock keys; a purchase writes such a key and
 * runs the same refresh. Missions and driving tests first open a panel whose level buttons follow
 * stored progress, while free ride and career start at once. These four meet in StartRide, after
 * any level choice has been stored; the stunt track loads its own scene instead.
 */
#include "game/frontend/LevelSelectionHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/MenuSupport.h"
#include "game/ride/GameConstants.h"
#include "packages/loading_screen/LoadingScreen.h"
#include "packages/scene_loader/SceneLoader.h"

namespace game {

namespace {

constexpr std::string_view kName = "LevelSelectionHandler";
constexpr float kSlideStepSeconds = 0.1f;
constexpr float kSlideStep = 50.0f;    // reference pixels
constexpr float kSlideLength = 850.0f;  // reference pixels

using engine::Ref;
using engine::SceneObject;

void Show(const Ref<SceneObject>& object, bool shown, std::string_view field) {
    menu::SetShown(object, shown, kName, field);
}

void SetInteractable(const Ref<engine::Button>& button, bool on, std::string_view field) {
    if (menu::Present(static_cast<bool>(button), kName, field)) button->interactable = on;
}

void SetArrow(const Ref<SceneObject>& arrow, bool on, std::string_view field) {
    if (!menu::Present(static_cast<bool>(arrow), kName, field)) return;
    // Arrows are held as scene objects, so the Button is looked up at each call; an object without
    // one is left alone.
    if (auto* button = arrow->GetComponent<engine::Button>()) button->interactable = on;
}

// Children k of `row` (from 0) are enabled while k < unlocked.
void EnableLevels(const Ref<SceneObject>& row, int unlocked, std::string_view field) {
    if (!menu::Present(static_cast<bool>(row), kName, field)) return;
    // With unlocked = 3, children 0, 1 and 2 are enabled and the rest disabled. A child without a
    // Button still takes up an index.
    for (int k = 0; k < row->transform.ChildCount(); ++k) {
        if (auto* button = row->transform.Child(k).Object().GetComponent<engine::Button>())
            button->interactable = k <= unlocked - 1;
    }
}

// The pointer is returned even when it is null, so callers must test it.
MainMenuScript* Menu() {
    MainMenuScript* menu = MainMenuScript::_instance.Get();
    menu::Present(menu != nullptr, kName, "MainMenuScript");
    return menu;
}

}  // namespace

void LevelSelectionHandler::OnEnable() {
    Show(modeSelectionPannel, true, "modeSelectionPannel");
    Show(missionSelectionPannel, false, "missionSelectionPannel");
    Show(drivingTestPannel, false, "drivingTestPannel");
    Init_Modes();
}

void LevelSelectionHandler::Init_Modes() {
    engine::PreferenceStore& prefs = engine::Prefs();
    struct Mode {
        const char* key;
        const Ref<SceneObject>& buy;
        const Ref<engine::Button>& button;
        const char* buyField;
        const char* buttonField;
    };
    // The table holds references to this object's own fields, so it must not outlive the call.
    const Mode modes[] = {
        {"UnlockedMissionMode", missionUnlockButton, missionMode, "missionUnlockButton", "missionMode"},
        {"UnlockedCareerMode", careerUnlockButton, careerMode, "careerUnlockButton", "careerMode"},
        {"UnlockedDrivingTestMode", drivingTestUnlockButton, drivingTestMode, "drivingTestUnlockButton",
         "drivingTestMode"},
    };
    for (const Mode& m : modes) {
        const bool unlocked = prefs.GetInt(m.key, 0) != 0;
        // Buy button and mode button are opposites: a locked mode can be bought but not entered. A
        // key that was never stored reads as 0, which means locked.
        Show(m.buy, !unlocked, m.buyField);
        SetInteractable(m.button, unlocked, m.buttonField);
    }
}

// The key must be one of those Init_Modes reads, or the purchase would not show on the buttons.
void LevelSelectionHandler::Buy(int price, const char* key) {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int coins = prefs.GetInt("Coins", 0);
    // A balance equal to the price is enough: 500 coins buy career mode and leave 0. With 499
    // nothing is stored and the player is sent to WatchVideoStore.
    if (coins < price) {
        engine::Log::Info(kName, "Sorry Insufficient Coins");
        if (MainMenuScript* menu = Menu()) menu->WatchVideoStore();
        return;
    }
    // Both values are stored before the refresh, because Init_Modes reads the key back. The
    // purchase stands even when there is no main menu to notify.
    prefs.SetInt("Coins", coins - price);
    prefs.SetInt(key, 1);
    if (MainMenuScript* menu = Menu()) menu->InitializeCoins();
    Init_Modes();
}

void LevelSelectionHandler::UnlockCareerMode() { Buy(kCareerPrice, "UnlockedCareerMode"); }
void LevelSelectionHandler::UnlockMissionMode() { Buy(kMissionPrice, "UnlockedMissionMode"); }
void LevelSelectionHandler::UnlockDrivingtestMode() { Buy(kDrivingTestPrice, "UnlockedDrivingTestMode"); }

void LevelSelectionHandler::StuntModeClicked() {
    // Unlike the rides that go through StartRide, this leaves GameConstants::currentMode
    // untouched.
    engine::Prefs().SetInt("CurrentLevel", 1);
    packages::scene_loader::SceneLoader::LoadScene("StuntLevel");
    engine::Log::Info(kName, "StuntLevel Load");
}

void LevelSelectionHandler::StartRide(int mode, const char* log) {
    // Set before the load is requested, so the ride scene finds the new mode when it starts. The
    // log line follows the call without looking at its outcome.
    GameConstants::currentMode = mode;
    packages::loading_screen::LoadingScreen::LoadScene("_GamePlay", false, "LoadScreen");
    engine::Log::Info(kName, log);
}

void LevelSelectionHandler::FreeModeClicked() { StartRide(GameConstants::kFreeRideMode, "FreeModeScene Load"); }
void LevelSelectionHandler::CareerModeClicked() { StartRide(GameConstants::kCareerMode, "CareerModeScene Load"); }

void LevelSelectionHandler::DrivingTestPlayLevel(int level) {
    // Stored before StartRide requests the scene, so the choice is in place when the ride begins.
    // The number is stored as passed, with no range check.
    engine::Prefs().SetInt("SelectedDrivingTest", level);
    StartRide(GameConstants::kDrivingTestMode, "Driving Test Mode Load");
}

void LevelSelectionHandler::MissionsPlayLevel(int level) {
    engine::Prefs().SetInt("SelectedMission", level);
    StartRide(GameConstants::kMissionMode, "Mission Mode Load");
}

void LevelSelectionHandler::MissionModeClicked() {
    Init_MissionLevels();
    MainMenuScript* menu = Menu();
    // The header goes off before the panels are swapped and on again afterwards, so it ends up
    // shown even if it was hidden. Without a main menu the panels are still swapped.
    if (menu) Show(menu->headerPannel, false, "headerPannel");
    Show(modeSelectionPannel, false, "modeSelectionPannel");
    Show(missionSelectionPannel, true, "missionSelectionPannel");
    if (menu) Show(menu->headerPannel, true, "headerPannel");
}

void LevelSelectionHandler::DrivingLicenseModeClicked() {
    // Same order as MissionModeClicked: the level buttons are set before their panel is shown.
    Init_DrivingTestLevels();
    MainMenuScript* menu = Menu();
    if (menu) Show(menu->headerPannel, false, "headerPannel");
    Show(modeSelectionPannel, false, "modeSelectionPannel");
    Show(drivingTestPannel, true, "drivingTestPannel");
    if (menu) Show(menu->headerPannel, true, "headerPannel");
}

void LevelSelectionHandler::Init_MissionLevels() {
    // The default of 1 keeps the first mission open while nothing is stored.
    EnableLevels(missionPannel, engine::Prefs().GetInt("UnlockedMission", 1), "missionPannel");
}

void LevelSelectionHandler::Init_DrivingTestLevels() {
    // If the panel is absent or has no child, row stays empty and EnableLevels stops at its own
    // check.
    Ref<SceneObject> row;
    if (drivingTestPannel && drivingTestPannel->transform.ChildCount() > 0)
        row = drivingTestPannel->transform.Child(0).Object();
    EnableLevels(row, engine::Prefs().GetInt("UnlockedDrivingTest", 1), "drivingTestPannel's first child");
}

void LevelSelectionHandler::MissionMoveRight() { StartRoutine(SlideRight()); }
void LevelSelectionHandler::MissionMoveLeft() { StartRoutine(SlideLeft()); }

// Places the row at 0, -50 and so on to -850, with a wait of 0.1 s before each placement: 18
// placements in about 1.8 s of game time.
engine::Routine LevelSelectionHandler::SlideRight() {
    float offset = 0.0f;
    co_await engine::WaitSeconds{kSlideStepSeconds};
    while (true) {
        // Checked again after each wait, as the row may be gone by then; in that case the arrows
        // keep their state.
        if (!menu::Present(static_cast<bool>(missionPannel), kName, "missionPannel")) co_return;
        if (auto* rect = missionPannel->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {-offset, 0.0f};
        offset += kSlideStep;
        // Tested after the increment, so 850 is still placed and 900 ends the slide. The arrows
        // change over here, once the row has reached its end.
        if (offset > kSlideLength) {
            SetArrow(missionLeftBtn, true, "missionLeftBtn");
            SetArrow(missionRightButton, false, "missionRightButton");
            co_return;
        }
        co_await engine::WaitSeconds{kSlideStepSeconds};
    }
}

// Mirror of SlideRight: it starts at -850 wherever the row stands and works back to 0.
engine::Routine LevelSelectionHandler::SlideLeft() {
    float offset = kSlideLength;
    co_await engine::WaitSeconds{kSlideStepSeconds};
    while (true) {
        if (!menu::Present(static_cast<bool>(missionPannel), kName, "missionPannel")) co_return;
        if (auto* rect = missionPannel->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {-offset, 0.0f};
        offset -= kSlideStep;
        // Offset 0 is still placed, since the test is for values below zero; -50 ends the slide
        // and makes the right arrow usable again.
        if (offset < 0.0f) {
            SetArrow(missionRightButton, true, "missionRightButton");
            SetArrow(missionLeftBtn, false, "missionLeftBtn");
            co_return;
        }
        co_await engine::WaitSeconds{kSlideStepSeconds};
    }
}

}  // namespace game
