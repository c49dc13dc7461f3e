/*
 * Builds the front of the main menu: the strip along the top with the logo, settings button and
 * two counters, and the panel with Play and the other entry buttons. Both builders work under the
 * safe area and store what they make in the script and menu objects, which later update or toggle
 * it. Button presses go through Refs captured by value, and many call the menu first and the
 * script second. The achievements manager and panel must already be in the build data when the
 * main panel is made, since they are read at that moment.
 */
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "content/menu/PromoPanelView.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/AchievementsManager.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

// The mode screen keeps its own copy of this height as kTop and places its titles and corner
// buttons below it, so change the two together.
constexpr float kHeaderHeight = 92.0f;

// A counter pill: its first child carries the number, as the header's counters expect.
SceneObject& Counter(SceneObject& header, const char* name, const char* icon, float fromRight) {
    // fromRight is the gap between the header's right edge and the pill's right edge. Box takes
    // the centre, hence the extra half width: a pill with fromRight 100 is centred 210 in from the
    // edge and spans 100 to 320.
    const Vec2 size(220.0f, 60.0f);
    SceneObject& pill = Box(header, name, {1.0f, 0.5f}, size, colours::kTrack, {-fromRight - size.x * 0.5f, 0.0f}, 30.0f);
    // Must be created before the icon, because BuildHeader finds the coin text through Child(0).
    // The offset puts the label's right edge 22 inside the pill, so longer numbers grow leftwards.
    Label(pill, "Count", "0", type::kHeading, {1.0f, 0.5f}, {150.0f, 50.0f}, {-22.0f - 75.0f, 0.0f}, colours::kText,
          engine::TextAlignment::MiddleRight, true);
    Icon(pill, "Icon", icon, {0.0f, 0.5f}, {46.0f, 46.0f}, {34.0f, 0.0f});
    return pill;
}

// A red light on the Awards button's corner while an award waits to be claimed.
void AwardsNotification(MenuBuild& b, SceneObject& button) {
    // A 34 square with a corner radius of 17 comes out as a circle.
    SceneObject& light = Box(button, "Notification", {1.0f, 1.0f}, {34.0f, 34.0f}, colours::kStop, {-6.0f, -6.0f}, 17.0f);
    // Lets a press on the light reach the Awards button under it.
    light.GetComponent<engine::Image>()->raycastTarget = false;
    Label(light, "Mark", "!", type::kSmall, Vec2(0.5f), {34.0f, 34.0f}, Vec2(0.0f), colours::kText,
          engine::TextAlignment::MiddleCenter, true);
    // Switched off before the refresh below, so that the refresh has the last word. Without a
    // manager the light simply stays off.
    light.SetActive(false);
    if (game::AchievementsManager* manager = b.achievements.Get()) {
        // Has to be assigned before RefreshAchievements, which would otherwise have no light to
        // switch.
        manager->notification = light;
        // The panel refreshes as it opens; this first refresh lights the menu before it ever has.
        manager->RefreshAchievements();
    }
}

}  // namespace

void BuildHeader(MenuBuild& b) {
    SceneObject& header = b.safeArea.CreateChild("Header");
    auto& rect = header.AddComponent<engine::RectTransform>();
    // Anchored to both top corners with a width delta of 0, the strip is as wide as the safe area;
    // the pivot at its top edge makes its height hang downwards.
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {0.0f, kHeaderHeight};

    Label(header, "Logo", "pedicab", 44, {0.0f, 0.5f}, {260.0f, 60.0f}, {kMargin + 130.0f, 6.0f}, colours::kAccent,
          engine::TextAlignment::MiddleLeft, true);
    Label(header, "Tagline", "city taxi", type::kSmall, {0.0f, 0.5f}, {260.0f, 28.0f}, {kMargin + 132.0f, -28.0f},
          colours::kDim, engine::TextAlignment::MiddleLeft);

    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);
    Button(header, "SettingsButton", "", {1.0f, 0.5f}, {64.0f, 64.0f},
                                   [menu, script] {
                                       if (script) script->InitializeSounds();
                                       if (menu) menu->OpenSettings();
                                   },
                                   {.colour = colours::kQuiet, .icon = menu_art::kGear, .radius = 32.0f},
                                   {-kMargin - 32.0f, 0.0f});
    SceneObject& xp = Counter(header, "XP", menu_art::kStar, kMargin + 64.0f + 16.0f);
    // Starts where the XP pill ends: 64 for the settings button, a gap of 16, the XP pill's 220
    // and a gap of 14 put its right edge at kMargin + 314. Changing the pill width in Counter
    // means changing the 220 here.
    SceneObject& coins = Counter(header, "Coins", menu_art::kCoin, kMargin + 64.0f + 16.0f + 220.0f + 14.0f);

    b.script.headerPannel = header;
    b.script._COINSobject = coins;
    b.script._XPobject = xp;
    // Relies on Counter adding the number label as the pill's first child.
    b.menu.coinsText = coins.transform.Child(0).Object().GetComponent<engine::Text>();
}

void BuildMainPanel(MenuBuild& b) {
    SceneObject& panel = Panel(b.safeArea, "MainPanel");
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);

    // The right-hand column; the showroom's taxi stands on the left.
    SceneObject& column = panel.CreateChild("Column");
    // The column is 420 wide, and each lower row holds two 204 buttons with a gap of 12. Their
    // centres therefore lie 102 in from the left and right edges.
    auto& columnRect = column.AddComponent<engine::RectTransform>();
    columnRect.Place({1.0f, 0.5f}, {420.0f, 400.0f}, {-kMargin - 20.0f, -30.0f});
    Label(column, "Greeting", "Ready to ride?", type::kHeading, {0.5f, 1.0f}, {420.0f, 50.0f}, {0.0f, -25.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    Button(column, "Play", "PLAY", {0.5f, 1.0f}, {420.0f, 130.0f},
           [menu, script] {
               if (menu) menu->Play();
               if (script) script->PlayLevelSelection();
           },
           {.colour = colours::kGo, .fontSize = 58, .radius = 28.0f, .main = true}, {0.0f, -130.0f});
    Button(column, "Store", "Store", {0.0f, 1.0f}, {204.0f, kButtonHeight},
           [menu, script] {
               if (menu) menu->PlayButtonSound();
               if (script) script->OpenStore();
           },
           {.colour = colours::kCalm, .fontSize = 26, .icon = menu_art::kCart}, {102.0f, -260.0f});
    // The panel handle is copied into the callback as the button is made, so an achievements panel
    // stored in the build data afterwards would not be opened by it.
    SceneObject& awards = Button(column, "Achievements", "Awards", {1.0f, 1.0f}, {204.0f, kButtonHeight},
                                 [menu, panel = b.achievementsPanel] {
                                     if (menu) menu->PlayButtonSound();
                                     if (panel) panel->SetActive(true);
                                 },
                                 {.colour = colours::kCalm, .fontSize = 26, .icon = menu_art::kTrophy},
                                 {-102.0f, -260.0f});
    AwardsNotification(b, awards);
    Button(column, "RateUs", "Rate us", {0.0f, 1.0f}, {204.0f, 64.0f},
           [menu] {
               if (menu) menu->RateUs();
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody}, {102.0f, -350.0f});
    Button(column, "MoreGames", "More games", {1.0f, 1.0f}, {204.0f, 64.0f},
           [menu] {
               if (menu) menu->MoreGame();
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody}, {-102.0f, -350.0f});
    // The offset is half the button's size plus kMargin on each axis, which leaves exactly kMargin
    // between the button and the panel's left and bottom edges.
    Button(panel, "Quit", "Quit", {0.0f, 0.0f}, {150.0f, 64.0f},
           [menu] {
               if (menu) menu->Quit();
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody}, {kMargin + 75.0f, kMargin + 32.0f});
    Label(panel, "Hint", "Drag to look around your taxi", type::kSmall, {0.38f, 0.0f}, {520.0f, 30.0f},
          {0.0f, kMargin + 20.0f}, colours::kDim);
    // Another game of the maker's, above Quit, clear of the taxi.
    BuildPromoPanel(panel, "SelfCrossPromo", {.anchor = {0.0f, 0.0f}, .offset = {kMargin + 75.0f, kMargin + 64.0f + 110.0f},
                                              .size = 150.0f});
    b.script._MMobject = panel;
}

}  // namespace content::menu_detail
