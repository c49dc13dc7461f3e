/*
 * Opens the level screen with buttons set from the unlocked count, then pops them in with a
 * coroutine. The count and the chosen level go through DatabaseManager when it exists and through
 * the preference store otherwise. Opening the screen also marks achievements as available.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

namespace {

constexpr std::string_view kName = "LevelSelection";
constexpr int kAchievement4Levels = 4;
constexpr int kAchievement6Levels = 14;

int LevelsUnlocked() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetLevelsUnlocked();
    return engine::Prefs().GetInt("LevelsUnlocked", 0);
}

}  // namespace

void LevelSelection::OnEnable() {
    const int n = LevelsUnlocked();
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        engine::Button* button = levelButtons[i].Get();
        if (!menu::Present(button != nullptr, kName, "levelButtons")) continue;
        const int index = static_cast<int>(i);
        // The count works as the highest open index: n = 2 opens buttons 0, 1 and 2, and n = 0
        // still opens the first. The lock child is shown in exactly the opposite case.
        button->interactable = index <= n;
        if (button->Object().transform.ChildCount() > 0)
            button->Object().transform.Child(0).Object().SetActive(index > n);
    }
    StartRoutine(PopIn());
    if (n >= kAchievement4Levels) {
        engine::PreferenceStore& prefs = engine::Prefs();
        // Checked at each opening, but a claimed achievement is not offered again. The second one
        // is nested because its threshold of 14 lies above the first one's 4.
        if (prefs.GetInt("Achievement4Claimed", 0) == 0) prefs.SetInt("Achievement4Available", 1);
        if (n >= kAchievement6Levels && prefs.GetInt("Achievement6Claimed", 0) == 0)
            prefs.SetInt("Achievement6Available", 1);
    }
}

void LevelSelection::ScaleButtons(float scale) {
    for (const engine::Ref<engine::Button>& button : levelButtons)
        if (button) button->Object().transform.SetLocalScale(engine::Vec3(scale));
}

engine::Routine LevelSelection::PopIn() {
    // Swells past full size, settles below it, and rests at 0.9.
    struct Phase {
        int steps;
        float change;
    };
    // Each scale is applied before it is changed, so the buttons go 0 to 1.1, then 1.2 down to
    // 0.9, then 0.8 and 0.9. The last change, to 1.0, is never applied.
    constexpr Phase kPhases[] = {{12, 0.1f}, {4, -0.1f}, {2, 0.1f}};
    co_await engine::WaitSeconds{wait.seconds};
    float scale = 0.0f;
    for (const Phase& phase : kPhases) {
        // The second phase starts where the first overshot: 1.2.
        for (int step = 0; step < phase.steps; ++step) {
            ScaleButtons(scale);
            scale += phase.change;
            co_await engine::WaitSeconds{wait.seconds};
        }
    }
}

void LevelSelection::SelectLevel(int i) {
    menu::SetShown(loadingPanel, true, kName, "loadingPanel");
    // The level is stored before the load is requested, so the scene can read it as soon as it
    // starts.
    if (DatabaseManager::instance) DatabaseManager::instance->SetCurrentLevel(i);
    else engine::Prefs().SetInt("CurrentLevel", i);
    engine::Runtime::Current().scenes.LoadAsync("game");
    menu::PlayClick();
}

void LevelSelection::Back() {
    menu::SetShown(vehicleSelectionPanel, true, kName, "vehicleSelectionPanel");
    Object().SetActive(false);
    menu::PlayClick();
}

}  // namespace game
