#include "content/scenes/MainMenuScene.h"

#include <memory>

#include "content/ads/AdServices.h"
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "content/sound/SoundManagerObject.h"
#include "content/menu/ShowroomStage.h"
#include "content/templates/TaxiTemplates.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/VehicleSpecification.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GameConstants.h"

namespace content {
namespace {

using engine::SceneObject;

// What the vehicle screen says of each taxi.
std::shared_ptr<const game::VehicleSpecification> Specs() {
    auto specs = std::make_shared<game::VehicleSpecification>();
    for (const TaxiSpec& t : TaxiSpecs())
        specs->vehicleSpecs.push_back({.VehicleType = t.VehicleType,
                                       .HP = t.HP,
                                       .Power = t.Power,
                                       .TransmissionType = t.TransmissionType,
                                       .Weight = t.Weight});
    return specs;
}

void BuildMainMenu() {
    SceneObject& db = SceneObject::Create("DatabaseManager");
    db.AddComponent<game::DatabaseManager>().moreGamesURL = game::GameConstants::_MoreApps;
    BuildSoundManager(SceneObject::Create("SoundManager"));
    BuildAdServices(SceneObject::Create("AdsManager"));
    RegisterMenuArt();

    SceneObject& canvas = MakeCanvas("MenuCanvas");
    canvas.GetComponent<engine::Canvas>()->keyboardNavigation = true;
    // The taxi on its turntable stands behind every screen; its drag area lies under them all.
    const ShowroomStage stage = BuildShowroomStage(canvas);
    SceneObject& safeArea = menu_ui::Panel(canvas, "SafeArea");
    safeArea.AddComponent<engine::SafeAreaFitter>();

    SceneObject& controller = SceneObject::Create("MainMenu");
    auto& menu = controller.AddComponent<game::MainMenu>();
    auto& script = controller.AddComponent<game::MainMenuScript>();
    menu_detail::MenuBuild b{.menu = menu, .script = script, .canvas = canvas, .safeArea = safeArea, .achievementsPanel = {}, .achievements = {}, .storePanel = {}, .environmentPanel = {}, .vehicles = {}, .vehicleSpecs = Specs()};
    b.vehicles = stage.vehicles;
    // The chosen taxi is on the stage from the start; the vehicle screen takes over from there.
    const int chosen = engine::Prefs().GetInt("CurrentVehicle", 0);
    if (chosen >= 0 && chosen < static_cast<int>(stage.vehicles.size())) stage.vehicles[static_cast<std::size_t>(chosen)]->SetActive(true);
    menu_detail::BuildDialogs(b);
    menu_detail::BuildHeader(b);
    menu_detail::BuildStores(b);
    menu_detail::BuildAchievements(b);
    menu_detail::BuildMainPanel(b);
    menu_detail::BuildModeScreen(b);
    menu_detail::BuildVehicleScreen(b);
    // Dialogs draw over the screens: the safe area was made first, the dialogs after it. The
    // stores and awards open over the screens they are reached from, and the header stays over
    // every screen, its coins in sight while they are paid, dimmed only by the dialogs.
    for (const engine::Ref<SceneObject>& panel : {b.storePanel, b.script.watchVideoStore, b.achievementsPanel})
        panel->transform.SetAsLastSibling();
    b.script.headerPannel->transform.SetAsLastSibling();
    menu_detail::BuildMenuKeys(b);
}

}  // namespace

engine::SceneDesc MainMenuSceneDesc() {
    return {.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) { BuildMainMenu(); }, .aliases = {"MainMenu"}};
}

}  // namespace content
