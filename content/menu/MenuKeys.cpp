#include "content/gameplay/RideControls.h"
#include "content/menu/MainMenuLayout.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/VehicleSelection.h"
#include "packages/daily_rewards/DailyRewards.h"

namespace content::menu_detail {

namespace {

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

}  // namespace

void BuildMenuKeys(MenuBuild& b) {
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);
    const engine::Ref<engine::SceneObject> awards(b.achievementsPanel), env(b.environmentPanel);
    auto& keys = engine::SceneObject::Create("MenuKeys").AddComponent<KeyShortcuts>();
    // Back closes what is on top: a dialog, then a screen or a step of the way into a ride (as
    // its own Back button does), then the menu asks to leave.
    keys.bindings.push_back({{"escape", "Back"}, [=] {
                                 if (!menu || !script) return;
                                 if (Shown(menu->policyPanel)) return;  // consent first
                                 if (Shown(menu->quitPanel)) return script->OnExit(false);
                                 if (auto* daily = packages::daily_rewards::DailyRewards::instance.Get();
                                     daily && daily->IsShown())
                                     return daily->Close();
                                 if (Shown(menu->settingsPanel)) return menu->CloseSettings();
                                 // Top first: the awards and stores lie over the screens they open from.
                                 for (const engine::Ref<engine::SceneObject>& screen :
                                      {awards, script->watchVideoStore, script->storePannel, env,
                                       script->selectionPannel, script->_LSSobject}) {
                                     if (!Shown(screen)) continue;
                                     for (engine::Button* button : screen->GetComponentsInChildren<engine::Button>())
                                         if (button->Object().Name() == "Back" && button->Object().ActiveInHierarchy())
                                             return (void)button->Click();
                                 }
                                 script->BacktoMM();
                             }});
}

}  // namespace content::menu_detail
