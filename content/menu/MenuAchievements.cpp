/*
 * Builds the Awards screen: a title, a Back button and a grid of seven award cells with an XP cell
 * after them. Each award cell stacks its lock, claimed mark and claim button in one slot, and
 * hands the last two with the reward to the AchievementsManager on the screen. An award's index in
 * kAwards serves as its grid slot, its place in the manager's list and the number its claim button
 * sends, so that order ties everything together. The finished screen is left hidden, and
 * references to it and its manager go back through MenuBuild.
 */
#include <array>
#include <string>

#include "content/menu/MainMenuLayout.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/AchievementsManager.h"
#include "game/frontend/CoinsText.h"
#include "game/frontend/MainMenu.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

constexpr float kTop = 92.0f;  // the header's height
constexpr Vec2 kCell{600.0f, 90.0f};
constexpr Vec2 kGap{24.0f, 10.0f};
constexpr Vec2 kSlot{140.0f, 64.0f};  // the claim button, the claimed mark and the not-yet mark

// The space between the title and the screen's foot; content centred in it keeps clear of the
// title on the shorter canvases of long phones (a 20:9 screen is 644 reference pixels tall).
SceneObject& Body(SceneObject& screen, float bottom) {
    // 172 pixels: the title's middle lies 132 below the top and it is 60 tall, so it ends at 162,
    // ten pixels above the body.
    const float top = kTop + 80.0f;
    SceneObject& body = screen.CreateChild("Body");
    auto& rect = body.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f);
    rect.anchorMax = Vec2(1.0f);
    // With the anchors stretched to the parent's corners, sizeDelta is added to the parent's size.
    // A 720 tall parent and a bottom of 24 leave 720 - 196 = 524.
    rect.sizeDelta = {0.0f, -(top + bottom)};
    // Shifts the middle by half the difference of the two margins. In the same example that is
    // -74, so the body runs from 24 up to 548, which is 172 below the top.
    rect.anchoredPosition = {0.0f, (bottom - top) * 0.5f};
    return body;
}

struct Award {
    const char* title;
    const char* text;
    int coins;
};

// Index = achievement number; what earns each is the game's, the words and rewards are these.
constexpr std::array<Award, 7> kAwards{{
    {"Ten fares", "Complete 10 rides", 1000},
    {"On the road", "Ride for 10 minutes", 500},
    {"Showroom visit", "Visit the taxi showroom", 250},
    {"Road regular", "Ride for 20 minutes", 1500},
    {"Fifteen fares", "Complete 15 rides", 2000},
    {"First five", "Complete 5 rides", 750},
    {"Level master", "Unlock 14 levels", 5000},
}};

// Cells fill two columns, four rows; the last row's right-hand cell holds the XP summary.
Vec2 CellAt(std::size_t slot) {
    // Slots run left to right, then down, around the grid's middle with y upwards: slot 0 lands at
    // (-312, 150), slot 6 at (-312, -150) and slot 7 at (312, -150).
    const float col = static_cast<float>(slot % 2), row = static_cast<float>(slot / 2);
    return {(col - 0.5f) * (kCell.x + kGap.x), (1.5f - row) * (kCell.y + kGap.y)};
}

// The background ignores the pointer, so within an award cell only the claim button reacts to a
// press.
SceneObject& Cell(SceneObject& grid, const std::string& name, std::size_t slot) {
    SceneObject& cell = Box(grid, name, Vec2(0.5f), kCell, colours::kCardRaised, CellAt(slot), 20.0f);
    cell.GetComponent<engine::Image>()->raycastTarget = false;
    return cell;
}

// Builds one cell and returns the record the manager works from. `i` must be a valid index of
// kAwards, and `manager` must already exist, since the claim listener refers to it.
game::Achievements AwardCell(SceneObject& grid, game::AchievementsManager& manager,
                             const engine::Ref<game::MainMenu>& menu, std::size_t i) {
    const Award& a = kAwards[i];
    SceneObject& cell = Cell(grid, "Award" + std::to_string(i), i);
    Icon(cell, "Trophy", menu_art::kTrophy, {0.0f, 0.5f}, {52.0f, 52.0f}, {44.0f, 0.0f}, colours::kGold);
    // Offsets place a widget's middle, hence the added half width: the text column runs from 84 to
    // 334 pixels from the cell's left edge.
    const float textLeft = 84.0f, textWidth = 250.0f;
    Label(cell, "Name", a.title, type::kBody, {0.0f, 0.5f}, {textWidth, 32.0f}, {textLeft + textWidth * 0.5f, 16.0f},
          colours::kText, engine::TextAlignment::MiddleLeft, true);
    Label(cell, "Text", a.text, type::kSmall, {0.0f, 0.5f}, {textWidth, 28.0f}, {textLeft + textWidth * 0.5f, -18.0f},
          colours::kDim, engine::TextAlignment::MiddleLeft);
    // The reward, always in sight.
    const float slotX = -16.0f - kSlot.x * 0.5f;
    // Laid out leftwards from the slot, which spans 156 to 16 pixels from the right edge. The coin
    // takes 258 to 230 and the number 229 to 159, so in a 600 wide cell the coin starts at 342,
    // just clear of the text column.
    Icon(cell, "Coin", menu_art::kCoin, {1.0f, 0.5f}, {28.0f, 28.0f}, {slotX - kSlot.x * 0.5f - 88.0f, 0.0f});
    Label(cell, "Reward", std::to_string(a.coins), type::kBody, {1.0f, 0.5f}, {70.0f, 32.0f},
          {slotX - kSlot.x * 0.5f - 38.0f, 0.0f}, colours::kGold, engine::TextAlignment::MiddleLeft, true);

    // Not earned yet: a quiet lock, covered by the claim button or the claimed mark once there is one.
    SceneObject& locked = Box(cell, "NotYet", {1.0f, 0.5f}, kSlot, colours::kTrack, {slotX, 0.0f}, 32.0f);
    locked.GetComponent<engine::Image>()->raycastTarget = false;
    Icon(locked, "Lock", menu_art::kLock, Vec2(0.5f), {30.0f, 30.0f}, Vec2(0.0f), colours::kDim);

    // Created after the lock, and the claim button after this, in the same place and size:
    // whichever is active hides the lock, which itself is never switched off here.
    SceneObject& claimed = Box(cell, "Claimed", {1.0f, 0.5f}, kSlot, colours::kTrack, {slotX, 0.0f}, 32.0f);
    claimed.GetComponent<engine::Image>()->raycastTarget = false;
    Icon(claimed, "Tick", menu_art::kTick, {0.0f, 0.5f}, {24.0f, 24.0f}, {24.0f, 0.0f}, colours::kGo);
    Label(claimed, "Label", "Claimed", type::kSmall, {0.0f, 0.5f}, {98.0f, 40.0f}, {40.0f + 49.0f, 0.0f}, colours::kGo,
          engine::TextAlignment::MiddleLeft, true)
        .wrap = false;
    claimed.SetActive(false);

    // The listener keeps copies of checked references, not this function's reference parameters,
    // which are gone by the time of a press. If the menu or the manager no longer exists, its step
    // is skipped.
    const engine::Ref<game::AchievementsManager> ref(manager);
    const int number = static_cast<int>(i);
    SceneObject& claim = Button(cell, "Claim", "Claim", {1.0f, 0.5f}, kSlot,
                                [menu, ref, number] {
                                    if (menu) menu->PlayButtonSound();
                                    if (ref) ref->ClaimAchievement(number);
                                },
                                {.colour = colours::kGo, .fontSize = type::kBody, .radius = 32.0f, .main = true},
                                {slotX, 0.0f});
    // Hidden like the claimed mark; the record returned below gives the manager both to switch.
    claim.SetActive(false);
    return {.claimButton = claim, .claimedImage = claimed, .reward = a.coins};
}

// The eighth cell: the player's XP, counted up each time the panel opens.
void XpCell(SceneObject& grid) {
    // The slot after the last award. With seven awards that is slot 7, the last of the four rows;
    // one award more would push this cell to y = -250, outside the 390 tall grid.
    SceneObject& cell = Cell(grid, "Experience", kAwards.size());
    Icon(cell, "Star", menu_art::kStar, {0.0f, 0.5f}, {52.0f, 52.0f}, {44.0f, 0.0f});
    Label(cell, "Name", "Experience", type::kBody, {0.0f, 0.5f}, {250.0f, 32.0f}, {84.0f + 125.0f, 16.0f},
          colours::kText, engine::TextAlignment::MiddleLeft, true);
    Label(cell, "Text", "XP from every ride", type::kSmall, {0.0f, 0.5f}, {250.0f, 28.0f}, {84.0f + 125.0f, -18.0f},
          colours::kDim, engine::TextAlignment::MiddleLeft);
    engine::Text& xp = Label(cell, "XP", "0", type::kHeading, {1.0f, 0.5f}, {200.0f, 50.0f}, {-24.0f - 100.0f, 0.0f},
                             colours::kText, engine::TextAlignment::MiddleRight, true);
    // Placed on the label's own object, with the currency telling it which amount to show.
    xp.Object().AddComponent<game::CoinsText>().current = game::CoinsText::Currency::XP;
}

}  // namespace

// The manager comes before the cells, whose listeners refer to it, and the screen is switched off
// only once it is complete.
void BuildAchievements(MenuBuild& b) {
    SceneObject& screen = Panel(b.safeArea, "Achievements");
    ScreenShade(screen, menu_art::kBackdrop);
    Label(screen, "Title", "Awards", type::kTitle, {0.5f, 1.0f}, {700.0f, 60.0f}, {0.0f, -kTop - 40.0f}, colours::kText,
          engine::TextAlignment::MiddleCenter, true);
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<SceneObject> self(screen);
    Button(screen, "Back", "Back", {0.0f, 1.0f}, {150.0f, 64.0f},
           [menu, self] {
               if (menu) menu->PlayButtonSound();
               // Back hides the screen and keeps it, so the references stored in `b` stay good for
               // the next opening.
               if (self) self->SetActive(false);
           },
           {.colour = colours::kQuiet, .fontSize = type::kBody, .icon = menu_art::kChevronLeft},
           {kMargin + 75.0f, -kTop - 40.0f});

    auto& manager = screen.AddComponent<game::AchievementsManager>();
    SceneObject& grid = Body(screen, kMargin).CreateChild("Grid");
    // Sized for two columns and four rows, 1224 x 390, and centred in the body; CellAt counts from
    // this middle.
    grid.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), {2.0f * kCell.x + kGap.x, 4.0f * kCell.y + 3.0f * kGap.y});
    // Pushed in index order, so entry i of the manager's list is the award whose button claims
    // number i.
    for (std::size_t i = 0; i < kAwards.size(); ++i) manager.achievements.push_back(AwardCell(grid, manager, menu, i));
    XpCell(grid);

    screen.SetActive(false);
    b.achievementsPanel = screen;
    b.achievements = manager;
}

}  // namespace content::menu_detail
