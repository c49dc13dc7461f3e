/*
 * Builds the vehicle screen as one root with two panels: the showroom, and the choice of day or
 * night. VehicleSelection sits on the root, receives the buttons, pictures and bars it works on,
 * and is called back through a Ref by the buttons. SELECT leads to the environment panel, Back
 * there returns to the showroom, and RIDE calls EnvironmentSelect. The specs, vehicles, coin text,
 * store panel and _LSSobject are read from MenuBuild, so whatever fills them has to run earlier.
 * In return the root goes to selectionPannel and the second panel to environmentPanel.
 */
#include <memory>
#include <string>

#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/CustomizationManager.h"
#include "game/frontend/EnvironmentSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/VehicleSelection.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

constexpr float kTop = 92.0f;  // the header's height
constexpr Vec2 kEnvCard{460.0f, 259.0f};

void SpecsCard(SceneObject& showroom, game::VehicleSelection& screen,
               std::shared_ptr<const game::VehicleSpecification> specs) {
    const Vec2 size(340.0f, 330.0f);
    SceneObject& card = Box(showroom, "Specs", {0.0f, 0.5f}, size, colours::kCard, {kMargin + size.x * 0.5f, -10.0f});
    auto& manager = card.AddComponent<game::CustomizationManager>();
    // The pointer was passed by value, so MenuBuild keeps its own hold and this copy is moved on
    // to the manager. Both then share the same read-only specs.
    manager.vehicleSpecification = std::move(specs);
    engine::Text& name = Label(card, "Name", "", type::kHeading, {0.5f, 1.0f}, {size.x - 80.0f, 50.0f},
                               {-30.0f, -44.0f}, colours::kGold, engine::TextAlignment::MiddleLeft, true);
    manager.HP_Name = name;
    const float width = size.x - 48.0f;
    // Despite its name, HP_Text takes an Image, that of the object Bar returns, and so do
    // PowerText and CarWeight. The three bars step down by 68 pixels, from -118 to -254.
    manager.HP_Text = Bar(card, "Horsepower", "Horsepower", {0.5f, 1.0f}, width, {0.0f, -118.0f}, colours::kAccent)
                          .GetComponent<engine::Image>();
    manager.PowerText = Bar(card, "Power", "Pedal power", {0.5f, 1.0f}, width, {0.0f, -186.0f}, colours::kGo)
                            .GetComponent<engine::Image>();
    manager.CarWeight = Bar(card, "Weight", "Weight", {0.5f, 1.0f}, width, {0.0f, -254.0f}, colours::kCalm)
                            .GetComponent<engine::Image>();
    const engine::Ref<game::VehicleSelection> ref(screen);
    Button(card, "HideSpecs", "X", {1.0f, 1.0f}, {64.0f, 64.0f},
           [ref] {
               if (ref) ref->CloseSpecification();
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody, .radius = 32.0f}, {-44.0f, -44.0f});
    screen.specsBar = card;
    screen.customManager = manager;
}

}  // namespace

void BuildVehicleScreen(MenuBuild& b) {
    SceneObject& root = Panel(b.safeArea, "VehicleScreen");
    // Switched off first, so that everything below is added out of sight and the screen waits to
    // be opened.
    root.SetActive(false);
    auto& screen = root.AddComponent<game::VehicleSelection>();
    const engine::Ref<game::VehicleSelection> ref(screen);
    const engine::Ref<game::MainMenu> menu(b.menu);

    // --- The showroom: stat bars, arrows, and the way on ---
    SceneObject& showroom = Panel(root, "Showroom");
    Label(showroom, "Title", "Choose your taxi", type::kTitle, {0.5f, 1.0f}, {700.0f, 60.0f}, {0.0f, -kTop - 40.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    SpecsCard(showroom, screen, b.vehicleSpecs);
    screen.prevButton = Button(showroom, "Previous", "", Vec2(0.5f), {80.0f, 120.0f},
                               [ref] {
                                   if (ref) ref->Previous();
                               },
                               {.colour = colours::kQuiet, .icon = menu_art::kChevronLeft}, {-280.0f, 0.0f});
    screen.nextButton = Button(showroom, "Next", "", Vec2(0.5f), {80.0f, 120.0f},
                               [ref] {
                                   if (ref) ref->Next();
                               },
                               {.colour = colours::kQuiet, .icon = menu_art::kChevronRight}, {290.0f, 0.0f});
    Button(showroom, "FreeCoins", "+1000", {0.0f, 0.0f}, {230.0f, kButtonHeight},
           [ref] {
               if (ref) ref->WatchVideoToGetCoins();
           },
           {.colour = colours::kGold, .icon = menu_art::kVideo}, {kMargin + 115.0f, kMargin + kButtonHeight * 0.5f});
    // Starts 20 pixels after the 230 wide coins button: 230 + 20 + 90 is the centre of a button
    // 180 wide.
    Button(showroom, "Store", "Store", {0.0f, 0.0f}, {180.0f, kButtonHeight},
           [ref] {
               if (ref) ref->OpenStore();
           },
           {.colour = colours::kCalm, .icon = menu_art::kCart}, {kMargin + 230.0f + 20.0f + 90.0f, kMargin + kButtonHeight * 0.5f});

    // --- Day or night, then the ride ---
    SceneObject& env = Panel(root, "Environment");
    env.AddComponent<game::EnvironmentSelection>();
    // Large enough to reach well past the safe area that holds the panel. It takes taps, so they
    // do not fall through to what lies behind.
    Box(env, "Shade", Vec2(0.5f), {4000.0f, 4000.0f}, colours::kBackdrop, Vec2(0.0f), 0.0f)
        .GetComponent<engine::Image>()
        ->raycastTarget = true;
    Label(env, "Title", "Day or night?", type::kTitle, {0.5f, 1.0f}, {700.0f, 60.0f}, {0.0f, -kTop - 40.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    // Reaches 8 pixels beyond a card on each side and is made before the cards, which cover its
    // middle and leave a gold rim. It starts at x = -250, the place of the day card.
    SceneObject& frame = Box(env, "Chosen", Vec2(0.5f), kEnvCard + Vec2(16.0f), colours::kGold,
                             {-kEnvCard.x * 0.5f - 20.0f, 10.0f}, 24.0f);
    const engine::Ref<SceneObject> frameRef(frame);
    const char* pictures[] = {menu_art::kCityDay, menu_art::kCityNight};
    const char* names[] = {"City by day", "City by night"};
    for (int i = 0; i < 2; ++i) {
        const float x = (i == 0 ? -1.0f : 1.0f) * (kEnvCard.x * 0.5f + 20.0f);
        SceneObject& card = Box(env, i == 0 ? "Day" : "Night", Vec2(0.5f), kEnvCard, colours::kText, {x, 10.0f}, 18.0f);
        card.GetComponent<engine::Image>()->sprite = pictures[i];
        // The loop's i and x are copied in, because both are gone by the time of a tap. Moving the
        // single frame marks the choice, so the other card needs no unmarking.
        card.AddComponent<engine::Button>().onClick.AddListener([ref, menu, frameRef, i, x] {
            if (menu) menu->PlayButtonSound();
            if (ref) ref->SelectEnvironment(i);
            if (frameRef) frameRef->GetComponent<engine::RectTransform>()->anchoredPosition = {x, 10.0f};
        });
        Label(env, std::string(i == 0 ? "Day" : "Night") + "Name", names[i], type::kHeading, Vec2(0.5f),
              {kEnvCard.x, 44.0f}, {x, 10.0f - kEnvCard.y * 0.5f - 34.0f}, colours::kText,
              engine::TextAlignment::MiddleCenter, true);
        // Pushed in the order of the index that SelectEnvironment receives, 0 for day and 1 for
        // night; the two must stay in step.
        screen.Envs.emplace_back(pictures[i]);
    }
    SceneObject& ride = Button(env, "Ride", "RIDE", {1.0f, 0.0f}, {300.0f, 96.0f},
                               [ref] {
                                   if (ref) ref->EnvironmentSelect();
                               },
                               {.colour = colours::kGo, .fontSize = 44, .radius = 24.0f, .main = true},
                               {-kMargin - 150.0f, kMargin + 48.0f});
    SceneObject& chosen = Box(ride, "ChosenCity", {0.0f, 0.5f}, {80.0f, 45.0f}, colours::kText, {58.0f, 0.0f}, 6.0f);
    // Starts on day to agree with the frame's first position; a different first choice means
    // changing both.
    chosen.GetComponent<engine::Image>()->sprite = pictures[0];
    chosen.GetComponent<engine::Image>()->raycastTarget = false;
    screen.SelectedEnv = chosen.GetComponent<engine::Image>();
    // Shifts the word right to make room for the small picture, which covers 18 to 98 from the
    // button's left edge. The lookup relies on the button's text child being named "Label".
    ride.transform.Find("Label")->Object().GetComponent<engine::RectTransform>()->anchoredPosition = {40.0f, 0.0f};
    const engine::Ref<SceneObject> showroomRef(showroom), envRef(env);
    Button(env, "Back", "Back", {0.0f, 1.0f}, {150.0f, 64.0f},
           [menu, showroomRef, envRef] {
               if (menu) menu->PlayButtonSound();
               if (envRef) envRef->SetActive(false);
               if (showroomRef) showroomRef->SetActive(true);
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody, .icon = menu_art::kChevronLeft},
           {kMargin + 75.0f, -kTop - 40.0f});
    // Leaves the showroom as the panel that shows when the root is first opened.
    env.SetActive(false);

    // Made after the environment panel because its callback needs a Ref to it. Continue is called
    // while the showroom is still up, and the panels swap afterwards.
    screen.selectButton = Button(showroom, "Select", "SELECT", {1.0f, 0.0f}, {300.0f, 96.0f},
                                 [ref, showroomRef, envRef] {
                                     if (ref) ref->Continue();
                                     if (showroomRef) showroomRef->SetActive(false);
                                     if (envRef) envRef->SetActive(true);
                                 },
                                 {.colour = colours::kGo, .fontSize = 40, .radius = 24.0f, .main = true},
                                 {-kMargin - 150.0f, kMargin + 48.0f});
    Button(showroom, "Back", "Back", {0.0f, 1.0f}, {150.0f, 64.0f},
           [ref] {
               if (ref) ref->Back();
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody, .icon = menu_art::kChevronLeft},
           {kMargin + 75.0f, -kTop - 40.0f});

    // These are taken over now, so a field of MenuBuild assigned later would not reach the screen.
    // BuildStore, for one, sets storePanel.
    screen.vehicles = b.vehicles;
    screen.coinsText = b.menu.coinsText;
    screen.modeSelectionPanel = b.script._LSSobject;
    screen.storePanel = b.storePanel;
    // The store's Back checks whether this root is active to tell if it was opened over the
    // showroom.
    b.script.selectionPannel = root;
    b.environmentPanel = env;
}

}  // namespace content::menu_detail
