/*
 * Builds the menu's dialogs on the canvas and leaves handles to them in the menu and script
 * objects, which open and close them later. Each builder here makes a panel, wires its buttons to
 * the game's front-end calls and stores the result in fields that other menu code, such as the
 * Back key handler, reads. The callbacks hold engine Refs and test them before use, because they
 * run well after the build has finished.
 */
#include <string>

#include "content/menu/ChoiceMarks.h"
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/PulseAnimation.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/ride/GameConstants.h"
#include "packages/daily_rewards/DailyRewards.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

// Consent comes first: while this dialog is showing, the Back key handler returns without doing
// anything, so Accept and Decline are the ways onward.
void PolicyDialog(MenuBuild& b) {
    SceneObject& dialog = Dialog(b.canvas, "PrivacyPolicy", {800.0f, 500.0f}, "Welcome to pedicab");
    SceneObject& card = CardOf(dialog);
    Label(card, "Text",
          "Your coins, taxis and settings are kept on this device only. Free coins come from short "
          "videos, shown only when you ask for them. Tap Accept to start riding.",
          type::kBody, Vec2(0.5f), {700.0f, 150.0f}, {0.0f, 40.0f}, colours::kDim);
    // Captured by value in the button callbacks; capturing b instead would tie them to a build
    // object they may outlive.
    const engine::Ref<game::MainMenu> menu(b.menu);
    Button(card, "Decline", "Decline", {0.5f, 0.0f}, {240.0f, kButtonHeight},
           [menu] {
               if (menu) menu->DeclinePolicy();
           },
           {.colour = colours::kQuiet}, {-150.0f, 60.0f});
    Button(card, "Accept", "Accept", {0.5f, 0.0f}, {240.0f, kButtonHeight},
           [menu] {
               if (menu) {
                   menu->PlayButtonSound();
                   menu->AcceptPolicy();
               }
           },
           {.colour = colours::kGo, .main = true}, {150.0f, 60.0f});
    // Shown only when the build names a policy page.
    if (!game::GameConstants::_PrivacyPolicy.empty()) {
        Button(card, "PolicyLink", "Read the privacy policy", Vec2(0.5f), {380.0f, 56.0f},
               [menu] {
                   if (menu) menu->PrivacyPolicyLink();
               },
               {.colour = colours::kCalm, .fontSize = type::kBody}, {0.0f, -70.0f});
    }
    // Shown by the menu's first frame only when the policy was never accepted.
    dialog.SetActive(false);
    b.menu.policyPanel = dialog;
}

// Stay calls OnExit(false), the same call the Back key makes while this dialog is up, so both ways
// of staying behave alike.
void ExitDialog(MenuBuild& b) {
    SceneObject& dialog = Dialog(b.canvas, "ExitDialog", {640.0f, 380.0f}, "Leave pedicab?");
    SceneObject& card = CardOf(dialog);
    Label(card, "Text", "Your coins and taxis are saved.", type::kBody, Vec2(0.5f), {560.0f, 50.0f}, {0.0f, 30.0f},
          colours::kDim);
    const engine::Ref<game::MainMenuScript> script(b.script);
    Button(card, "Stay", "Stay", {0.5f, 0.0f}, {220.0f, kButtonHeight},
           [script] {
               if (script) script->OnExit(false);
           },
           {.colour = colours::kGo, .main = true}, {-130.0f, 60.0f});
    Button(card, "Leave", "Leave", {0.5f, 0.0f}, {220.0f, kButtonHeight},
           [script] {
               if (script) script->OnExit(true);
           },
           {.colour = colours::kStop}, {130.0f, 60.0f});
    // One dialog, two owners' fields: the script and the menu must both point at it, and the Back
    // key looks at the menu's quitPanel.
    b.script.exitPannel = dialog;
    b.menu.quitPanel = dialog;
}

void DailyRewardsPanel(MenuBuild& b) {
    packages::daily_rewards::DailyRewardsPanelDesc desc;
    desc.rewardLabels = {"1000", "2000", "3000", "5000", "12000", "15000", "Taxi"};
    packages::daily_rewards::DailyRewards& rewards = packages::daily_rewards::BuildDailyRewardsPanel(b.canvas, desc);
    SceneObject* slot = rewards.buttonSlot.Get();
    // Without a slot there is nowhere to put the doubling button, so doubleRewardBtn is left
    // unassigned; the rewards panel itself has already been built.
    if (!slot) return;
    const engine::Ref<game::MainMenu> menu(b.menu);
    SceneObject& twice = Button(*slot, "DoubleReward", "Double it", Vec2(0.5f), {300.0f, 76.0f},
                                [menu] {
                                    if (menu) menu->WatchVideoToDoubleReward();
                                },
                                {.colour = colours::kGold, .fontSize = type::kBody, .icon = menu_art::kVideo});
    // Replaces the 300 by 76 size given above with the slot's own size.
    twice.GetComponent<engine::RectTransform>()->StretchToParent();
    twice.AddComponent<engine::PulseAnimation>();
    // Doubling means something once the day is claimed.
    auto& shown = slot->AddComponent<ChoiceMarks>();
    shown.marks = {twice};
    // Returns 0, the index of the one entry in marks, when the rewards exist and cannot be claimed
    // now. While a claim is open, or once the rewards object is gone, it returns -1, which matches
    // no entry.
    shown.chosen = [ref = engine::Ref<packages::daily_rewards::DailyRewards>(rewards)] {
        return ref && !ref->CanClaim() ? 0 : -1;
    };
    b.menu.doubleRewardBtn = twice.GetComponent<engine::Button>();
}

}  // namespace

void BuildDialogs(MenuBuild& b) {
    BuildSettings(b);
    ExitDialog(b);
    DailyRewardsPanel(b);
    PolicyDialog(b);
}

}  // namespace content::menu_detail
