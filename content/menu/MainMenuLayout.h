#pragma once

// Inside content/menu only: the pieces of the main menu scene and what they hand each other.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/frontend/VehicleSpecification.h"

namespace engine {
class SceneObject;
}

namespace game {
class AchievementsManager;
class LevelSelectionHandler;
class MainMenu;
class MainMenuScript;
class VehicleSelection;
}  // namespace game

namespace content::menu_detail {

struct MenuBuild {
    game::MainMenu& menu;
    game::MainMenuScript& script;
    engine::SceneObject& canvas;    // the whole screen: dialogs and their shade
    engine::SceneObject& safeArea;  // clear of notches: everything anchored to an edge
    // Made by BuildStores and BuildAchievements, before the screens that open them; the scene
    // then moves them over those screens, under the header.
    engine::Ref<engine::SceneObject> achievementsPanel;
    engine::Ref<game::AchievementsManager> achievements;
    engine::Ref<engine::SceneObject> storePanel;
    engine::Ref<engine::SceneObject> environmentPanel;
    // The showroom's models, in vehicle order, and what the vehicle screen says of each.
    std::vector<engine::Ref<engine::SceneObject>> vehicles;
    std::shared_ptr<const game::VehicleSpecification> vehicleSpecs;
};

// The privacy-policy consent, the exit dialog, settings and daily rewards.
void BuildDialogs(MenuBuild& b);
// The rewarded-video store with its sliding rows, and the watch-video store's six tiers.
void BuildStores(MenuBuild& b);
// The achievements screen; the main panel puts its notification on the Awards button.
void BuildAchievements(MenuBuild& b);
// The header bar with the logo, coins, XP and the settings button.
void BuildHeader(MenuBuild& b);
// The main panel: Play and the buttons around it, the achievements' notification on Awards.
void BuildMainPanel(MenuBuild& b);
// The mode screen with its mission and driving-test panels.
void BuildModeScreen(MenuBuild& b);
// The vehicle showroom and its day or night step.
void BuildVehicleScreen(MenuBuild& b);
// The settings card, inside BuildDialogs.
void BuildSettings(MenuBuild& b);
// Escape (the phone's back) and the few keys a desktop player reaches for.
void BuildMenuKeys(MenuBuild& b);

}  // namespace content::menu_detail
