#include "content/scenes/MainMenuScene.h"

#include <memory>

#include "content/ads/AdServices.h"
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "content/sound/SoundManagerObject.h"
#include "content/templates/TaxiTemplates.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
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
    for (const TaxiModel& m : TaxiModels()) {
        specs->vehicleSpecs.push_back({.VehicleType = m.name,
                                       .HP = static_cast<int>(m.bike.cruiseSpeed * 70.0f),
                                       .Power = m.bike.boostSpeed * 25.0f,
                                       .TransmissionType = "Chain",
                                       .Weight = static_cast<int>(m.bike.mass * 20.0f)});
    }
    return specs;
}

void BuildMainMenu() {
    SceneObject& db = SceneObject::Create("DatabaseManager");
    db.AddComponent<game::DatabaseManager>().moreGamesURL = game::GameConstants::_MoreApps;
    BuildSoundManager(SceneObject::Create("SoundManager"));
    BuildAdServices(SceneObject::Create("AdsManager"));
    RegisterMenuArt();

    SceneObject& cam = SceneObject::Create("MenuCamera");
    cam.AddComponent<engine::Camera>().backgroundColor = {0.05f, 0.1f, 0.16f, 1.0f};

    SceneObject& canvas = MakeCanvas("MenuCanvas");
    canvas.GetComponent<engine::Canvas>()->keyboardNavigation = true;
    SceneObject& backdrop = menu_ui::Panel(canvas, "Backdrop");
    auto& image = backdrop.AddComponent<engine::Image>(menu_art::kBackdrop);
    image.raycastTarget = false;
    SceneObject& safeArea = menu_ui::Panel(canvas, "SafeArea");
    safeArea.AddComponent<engine::SafeAreaFitter>();

    SceneObject& controller = SceneObject::Create("MainMenu");
    auto& menu = controller.AddComponent<game::MainMenu>();
    auto& script = controller.AddComponent<game::MainMenuScript>();
    menu_detail::MenuBuild b{.menu = menu, .script = script, .canvas = canvas, .safeArea = safeArea, .achievementsPanel = {}, .storePanel = {}, .environmentPanel = {}, .vehicles = {}, .vehicleSpecs = Specs()};
    SceneObject& stage = SceneObject::Create("Stage");
    for (const TaxiModel& m : TaxiModels()) {
        SceneObject& model = stage.CreateChild("Taxi" + m.name);
        model.CreateChild("Body");
        model.CreateChild("Lifted");
        model.SetActive(false);
        b.vehicles.emplace_back(model);
    }
    menu_detail::BuildDialogs(b);
    menu_detail::BuildHeader(b);
    menu_detail::BuildMainPanel(b);
    menu_detail::BuildModeScreen(b);
    menu_detail::BuildVehicleScreen(b);
    // Dialogs draw over the screens: the safe area was made first, the dialogs after it.
    menu_detail::BuildMenuKeys(b);
}

}  // namespace

engine::SceneDesc MainMenuSceneDesc() {
    return {.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) { BuildMainMenu(); }, .aliases = {"MainMenu"}};
}

}  // namespace content
