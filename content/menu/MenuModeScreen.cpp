/*
 * Builds the screen where the player picks a way to ride: four mode cards, a sliding row of five
 * missions, a row of three driving tests, and Back and Stunt buttons shared by them. The screen
 * carries a LevelSelectionHandler, which receives the panels, mode buttons and unlock buttons and
 * answers most presses. Free ride and career skip the level panels: they record the mode, hide the
 * screen and go on to car selection. The script gets the finished, hidden screen as _LSSobject.
 */
#include <string>

#include "content/menu/LockedLook.h"
#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/VehicleSelection.h"
#include "game/ride/GameConstants.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
using namespace menu_ui;

namespace {

// Kept equal by hand to kHeaderHeight in the main panel's code. Titles are centred 40 below it,
// 132 from the top, and Back and Stunt share that line.
constexpr float kTop = 92.0f;  // the header's height
constexpr Vec2 kModeCard{270.0f, 380.0f};
constexpr Vec2 kLevelCard{340.0f, 300.0f};
constexpr float kLevelGap = 40.0f;
// At 380 from one card to the next, the window shows two whole cards and 250 of the third one's
// 340, a hint that the row goes on.
constexpr float kViewportWidth = 1010.0f;  // five cards slide 850 reference pixels past it

// Plain pointers, read only while Card builds the objects; the callers here pass string literals.
// The name becomes the scene object's name, and the title is what the player reads.
struct ModeCard {
    const char* name;
    const char* title;
    const char* text;
    Vec4 colour;
    const char* footer;  // under the buy button while the mode is locked
};

// A card that is one big button: a coloured band with the title and a description below.
SceneObject& Card(SceneObject& parent, const ModeCard& m, Vec2 offset, std::function<void()> onClick) {
    SceneObject& card = Box(parent, m.name, Vec2(0.5f), kModeCard, colours::kCardRaised, offset, 22.0f);
    // The button sits on the card's own object, so the whole surface takes the press, and
    // BuildModeScreen can fetch it from the returned card with GetComponent.
    card.AddComponent<engine::Button>().onClick.AddListener(std::move(onClick));
    SceneObject& band = Box(card, "Band", {0.5f, 1.0f}, {kModeCard.x, 110.0f}, m.colour, {0.0f, -55.0f}, 22.0f);
    // Keeps the band from taking presses meant for the card.
    band.GetComponent<engine::Image>()->raycastTarget = false;
    Label(band, "Title", m.title, type::kHeading, Vec2(0.5f), {kModeCard.x - 20.0f, 60.0f}, Vec2(0.0f), colours::kText,
          engine::TextAlignment::MiddleCenter, true);
    Label(card, "Text", m.text, type::kBody, {0.5f, 1.0f}, {kModeCard.x - 36.0f, 170.0f}, {0.0f, -210.0f},
          colours::kDim, engine::TextAlignment::UpperCenter);
    Label(card, "Footer", m.footer, type::kBody, {0.5f, 0.0f}, {kModeCard.x - 36.0f, 40.0f}, {0.0f, 56.0f},
          colours::kGold, engine::TextAlignment::MiddleCenter, true);
    return card;
}

// The buy button laid over a locked mode's card.
SceneObject& BuyButton(SceneObject& card, int price, std::function<void()> onClick) {
    // Uses the footer label's anchor, offset and width (270 - 36 = 234), so it covers the footer
    // exactly where it stands. Move one and the other has to follow. It has a button of its own,
    // so buying and choosing the mode are separate actions.
    SceneObject& buy = Button(card, "Unlock", "Unlock " + std::to_string(price), {0.5f, 0.0f},
                              {kModeCard.x - 36.0f, kButtonHeight}, std::move(onClick),
                              {.colour = colours::kAccent, .fontSize = 22, .icon = menu_art::kCoin},
                              {0.0f, 56.0f});
    return buy;
}

// A level button of a row: number, objective and a lock that shows while it cannot be chosen.
SceneObject& LevelCard(SceneObject& row, const std::string& name, const std::string& title, const std::string& text,
                       const std::string& footer, float x, std::function<void()> onClick) {
    // x is the card's left edge within the row, while Box wants the centre, so half the width is
    // added. The third card has x = 760 and is centred at 930, the middle of the 1860 wide mission
    // row.
    SceneObject& card = Box(row, name, {0.0f, 0.5f}, kLevelCard, colours::kCardRaised, {x + kLevelCard.x * 0.5f, 0.0f}, 22.0f);
    auto& button = card.AddComponent<engine::Button>();
    button.onClick.AddListener(std::move(onClick));
    Label(card, "Title", title, type::kHeading, {0.5f, 1.0f}, {kLevelCard.x - 30.0f, 50.0f}, {0.0f, -40.0f},
          colours::kGold, engine::TextAlignment::MiddleCenter, true);
    Label(card, "Text", text, type::kBody, {0.5f, 1.0f}, {kLevelCard.x - 40.0f, 140.0f}, {0.0f, -140.0f}, colours::kText,
          engine::TextAlignment::UpperCenter);
    Label(card, "Footer", footer, type::kSmall, {0.5f, 0.0f}, {kLevelCard.x - 30.0f, 30.0f}, {0.0f, 34.0f},
          colours::kDim);
    // A translucent sheet the size of the card, with the padlock as its child, so showing or
    // hiding this one object covers both. It ignores raycasts and leaves the button's own state to
    // decide whether a press counts.
    SceneObject& lock = Box(card, "Locked", Vec2(0.5f), kLevelCard, {0.02f, 0.03f, 0.05f, 0.55f}, Vec2(0.0f), 22.0f);
    lock.GetComponent<engine::Image>()->raycastTarget = false;
    Icon(lock, "Lock", menu_art::kLock, Vec2(0.5f), {72.0f, 72.0f});
    // Needs both the button and the badge: the badge is meant to follow whether that button can be
    // chosen.
    auto& look = card.AddComponent<LockedLook>();
    look.button = button;
    look.badge = lock;
    return card;
}

std::string Clock(float seconds) {
    const int s = static_cast<int>(seconds);
    const std::string ss = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

}  // namespace

// Everything is created under one screen object, so switching that object off hides all the panels
// together. The handler is a component of the same screen, and its fields are filled in as the
// matching parts are made.
void BuildModeScreen(MenuBuild& b) {
    SceneObject& screen = Panel(b.safeArea, "ModeScreen");
    auto& modes = screen.AddComponent<game::LevelSelectionHandler>();
    // The callbacks below are stored in buttons and run after this function has returned, so they
    // copy these Refs; a reference to a local would be dead by then.
    const engine::Ref<game::LevelSelectionHandler> handler(modes);
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);
    const engine::Ref<SceneObject> screenRef(screen);

    // The showroom dims behind the choices, so locked cards read as locked, not as glass.
    Box(screen, "Shade", Vec2(0.5f), {4000.0f, 4000.0f}, {0.02f, 0.03f, 0.05f, 0.6f}, Vec2(0.0f), 0.0f)
        .GetComponent<engine::Image>()
        ->raycastTarget = false;

    // --- The four modes ---
    SceneObject& modePanel = Panel(screen, "ModePanel");
    Label(modePanel, "Title", "Choose how to ride", type::kTitle, {0.5f, 1.0f}, {800.0f, 60.0f}, {0.0f, -kTop - 40.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    // Free ride and career go on to the showroom; missions and tests open their levels.
    auto toShowroom = [menu, script, screenRef](int storedMode, int rideCode) {
        // Copies the Refs and both numbers into the callback, which outlives this call. The two
        // numbers are separate codings of one choice: storedMode goes to the menu's SelectMode,
        // rideCode to GameConstants. Each card must pass a matching pair, such as 1 with
        // kCareerMode.
        return [=] {
            if (menu) {
                menu->PlayButtonSound();
                menu->SelectMode(storedMode);
            }
            game::GameConstants::currentMode = rideCode;
            // The mode is already set when the screen goes away and car selection opens.
            if (screenRef) screenRef->SetActive(false);
            if (script) script->CarSelection();
        };
    };
    // Cards are 294 apart, centre to centre. Multiples of -1.5, -0.5, 0.5 and 1.5 give -441, -147,
    // 147 and 441, so the four are centred as a group 1152 wide.
    const float step = kModeCard.x + 24.0f;
    const float y = -40.0f;
    // The returned card is not kept: free ride has no price, so no unlock button is laid on it and
    // the handler gets no reference to it.
    Card(modePanel, {"FreeRide", "Free ride", "Ride the city at your own pace. No customers, no clock.", colours::kCalm,
          "Tap to ride"},
         {-1.5f * step, y}, toShowroom(0, game::GameConstants::kFreeRideMode));
    SceneObject& career = Card(modePanel,
                               {"Career", "Career", "Pick up customers, ride them home, earn coins and XP.", colours::kGo,
                                "Tap to ride"},
                               {-0.5f * step, y}, toShowroom(1, game::GameConstants::kCareerMode));
    SceneObject& missions = Card(modePanel, {"Missions", "Missions", "Five timed jobs across the city.", colours::kAccent,
                                  "5 missions"},
                                 {0.5f * step, y}, [handler, menu] {
                                     if (menu) menu->PlayButtonSound();
                                     if (handler) handler->MissionModeClicked();
                                 });
    SceneObject& tests = Card(modePanel,
                              {"DrivingTests", "Driving tests", "Three courses. Ride clean and touch nothing.",
                               {0.55f, 0.3f, 0.75f, 1.0f}, "3 courses"},
                              {1.5f * step, y}, [handler, menu] {
                                  if (menu) menu->PlayButtonSound();
                                  if (handler) handler->DrivingLicenseModeClicked();
                              });
    // The price on the label comes from the handler's own constant, so changing it there changes
    // the text as well. The same holds for the two unlock buttons below.
    modes.careerUnlockButton = BuyButton(career, game::LevelSelectionHandler::kCareerPrice, [handler] {
        if (handler) handler->UnlockCareerMode();
    });
    modes.missionUnlockButton = BuyButton(missions, game::LevelSelectionHandler::kMissionPrice, [handler] {
        if (handler) handler->UnlockMissionMode();
    });
    modes.drivingTestUnlockButton = BuyButton(tests, game::LevelSelectionHandler::kDrivingTestPrice, [handler] {
        if (handler) handler->UnlockDrivingtestMode();
    });
    modes.careerMode = career.GetComponent<engine::Button>();
    modes.careerMode->keyboardDefault = true;
    modes.missionMode = missions.GetComponent<engine::Button>();
    modes.drivingTestMode = tests.GetComponent<engine::Button>();
    modes.modeSelectionPannel = modePanel;

    // --- Missions: a row of five that slides behind a window ---
    SceneObject& missionPanel = Panel(screen, "MissionPanel");
    Label(missionPanel, "Title", "Missions", type::kTitle, {0.5f, 1.0f}, {800.0f, 60.0f}, {0.0f, -kTop - 40.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    // The window holds the ScrollRect and stays put, while the row, its content, slides inside it.
    // The extra 20 in height leaves 10 above and below the cards.
    SceneObject& window = missionPanel.CreateChild("Window");
    window.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), {kViewportWidth, kLevelCard.y + 20.0f}, {0.0f, -30.0f});
    auto& scroll = window.AddComponent<engine::ScrollRect>();
    SceneObject& row = window.CreateChild("MissionRow");
    auto& rowRect = row.AddComponent<engine::RectTransform>();
    // Five cards and the four gaps between them: 5 * 340 + 4 * 40 = 1860. Less the 1010 wide
    // window, that leaves 850 to slide.
    const float rowWidth = 5.0f * kLevelCard.x + 4.0f * kLevelGap;
    // With anchor and pivot both at the left middle, position 0 puts the row flush with the
    // window's left edge, so the first mission is in view at the start.
    rowRect.anchorMin = rowRect.anchorMax = {0.0f, 0.5f};
    rowRect.pivot = {0.0f, 0.5f};
    rowRect.sizeDelta = {rowWidth, kLevelCard.y};
    scroll.content = rowRect;
    for (int level = 1; level <= 5; ++level) {
        // Levels count from 1 for the names and for MissionsPlayLevel, but the objective and time
        // tables count from 0. Both tables need an entry for each of the five levels.
        const auto i = static_cast<std::size_t>(level - 1);
        LevelCard(row, "Mission" + std::to_string(level), "Mission " + std::to_string(level),
                  game::GameConstants::missionsObjective[i], "Time limit " + Clock(game::GameConstants::missionsTime[i]),
                  static_cast<float>(level - 1) * (kLevelCard.x + kLevelGap), [handler, menu, level] {
                      if (menu) menu->PlayButtonSound();
                      if (handler) handler->MissionsPlayLevel(level);
                  });
    }
    SceneObject& left = Button(missionPanel, "MissionLeft", "", {0.5f, 0.5f}, {72.0f, 120.0f},
                               [handler] {
                                   if (handler) handler->MissionMoveLeft();
                               },
                               {.colour = colours::kQuiet, .icon = menu_art::kChevronLeft},
                               {-kViewportWidth * 0.5f - 52.0f, -30.0f});
    // The row starts at its left end, so there is nothing to move back to yet.
    left.GetComponent<engine::Button>()->interactable = false;
    SceneObject& right = Button(missionPanel, "MissionRight", "", {0.5f, 0.5f}, {72.0f, 120.0f},
                                [handler] {
                                    if (handler) handler->MissionMoveRight();
                                },
                                {.colour = colours::kQuiet, .icon = menu_art::kChevronRight},
                                {kViewportWidth * 0.5f + 52.0f, -30.0f});
    modes.missionSelectionPannel = missionPanel;
    // The handler is given the sliding row here and the whole panel, title and arrows included, in
    // the line above; mixing them up would move or hide the wrong thing.
    modes.missionPannel = row;
    modes.missionLeftBtn = left;
    modes.missionRightButton = right;

    // --- Driving tests: three courses; the buttons are the first child's children ---
    SceneObject& testPanel = Panel(screen, "DrivingTestPanel");
    // Created ahead of the title on purpose, so that it comes first among the children added here.
    // At 3 * 340 + 2 * 40 = 1100 wide it shows all three courses at once and needs no scrolling.
    SceneObject& testRow = testPanel.CreateChild("TestRow");
    testRow.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), {3.0f * kLevelCard.x + 2.0f * kLevelGap, kLevelCard.y},
                                                         {0.0f, -30.0f});
    Label(testPanel, "Title", "Driving tests", type::kTitle, {0.5f, 1.0f}, {800.0f, 60.0f}, {0.0f, -kTop - 40.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    // Indexed by level - 1 alongside drivingtestObjective, so the names must stay in the same
    // order as the objectives. They also form the object names, such as BeginnerTest.
    const char* testNames[] = {"Beginner", "Advance", "Pro"};
    for (int level = 1; level <= 3; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        LevelCard(testRow, std::string(testNames[i]) + "Test", testNames[i], game::GameConstants::drivingtestObjective[i],
                  "Test " + std::to_string(level) + " of 3", static_cast<float>(level - 1) * (kLevelCard.x + kLevelGap),
                  [handler, menu, level] {
                      if (menu) menu->PlayButtonSound();
                      if (handler) handler->DrivingTestPlayLevel(level);
                  });
    }
    modes.drivingTestPannel = testPanel;

    // Back: from a level panel to the modes, from the modes to the menu.
    const engine::Ref<SceneObject> modeRef(modePanel), missionRef(missionPanel), testRef(testPanel);
    // Belongs to the screen and not to a panel, so it serves the modes and both level panels. The
    // Back key looks for an active button named exactly Back under this screen and clicks it, so a
    // new name would break that shortcut.
    Button(screen, "Back", "Back", {0.0f, 1.0f}, {150.0f, 64.0f},
           [=] {
               if (menu) menu->BackFromModeSelection();
               // The panels' own active flags tell which step the player is on, so no separate
               // state has to be kept in step with them.
               const bool inLevels = (missionRef && missionRef->ActiveSelf()) || (testRef && testRef->ActiveSelf());
               if (inLevels) {
                   // Both level panels are hidden without asking which was open; hiding one that
                   // is already hidden changes nothing.
                   missionRef->SetActive(false);
                   testRef->SetActive(false);
                   if (modeRef) modeRef->SetActive(true);
               } else if (script) {
                   script->BacktoMM();
               }
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody, .icon = menu_art::kChevronLeft},
           {kMargin + 75.0f, -kTop - 40.0f});

    // The stunt track, opposite the way back.
    Button(screen, "Stunt", "Stunt", {1.0f, 1.0f}, {190.0f, 64.0f},
           [handler, menu] {
               // Goes straight to the handler, with no unlock button on this screen. Like Back, it
               // also stays available over the level panels.
               if (menu) menu->PlayButtonSound();
               if (handler) handler->StuntModeClicked();
           },
           {.colour = colours::kStop, .fontSize = type::kBody, .icon = menu_art::kTrophy},
           {-kMargin - 95.0f, -kTop - 40.0f});

    // Hidden until it is wanted. The script's handle is also how the Back key finds this screen
    // and its Back button.
    screen.SetActive(false);
    b.script._LSSobject = screen;
}

}  // namespace content::menu_detail
