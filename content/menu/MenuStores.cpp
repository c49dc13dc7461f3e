/*
 * Builds two coin screens: a store of six rows that slides in pages of three, and a grid of six
 * watch-video tiers. Each screen carries a game component; the cards hand it the texts it is to
 * update, and their Watch buttons call back into it with the card's number. Screen supplies the
 * shade, title and Back for both and leaves the screen hidden. BuildStores has to run before
 * BuildVehicleScreen, which takes storePanel from MenuBuild.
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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/frontend/AutoText.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/StoreHandler.h"
#include "game/frontend/StoreScript.h"
#include "game/frontend/WatchVideoStore.h"

namespace content::menu_detail {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
using namespace menu_ui;

namespace {

constexpr float kTop = 92.0f;  // the header's height

// --- The store: six rows, three to a page, on a strip that slides behind a window ---
// The arrows stop the strip at 0 and -100 on the left and at -1400 (and, for a moment, -1500)
// on the right. Each page of three rows is as wide as the window less those 100 pixels and
// sits 100 pixels in from the window's left edge at its stop, so that every stop shows three
// whole rows and none cut at an edge.
constexpr float kStripPadding = 100.0f;
// Cards on the second page start at 1400 + 100 = 1500 on the strip. With the strip at -1400 they
// begin 100 pixels into the window, just as the first page does at 0.
constexpr float kPageStride = 1400.0f;  // the second page is where the right arrow stops
constexpr int kRowsPerPage = 3;
constexpr Vec2 kRowCard{290.0f, 340.0f};
constexpr float kRowGap = 25.0f;
// Works out at 100 + 3 * 290 + 2 * 25 = 1020, so the third card of a page ends exactly at the
// window's right edge.
constexpr float kWindowWidth = kStripPadding + kRowsPerPage * kRowCard.x + (kRowsPerPage - 1) * kRowGap;
// The furthest the strip moves, and so the width it needs beyond the window: at -1500 its right
// end meets the window's right edge.
constexpr float kSlide = 1500.0f;
constexpr Vec2 kArrow{64.0f, 120.0f};
constexpr float kArrowGap = 14.0f;  // between the window's edge and an arrow

struct StoreRow {
    const char* title;
    int videos;
    int coins;
    Vec4 colour;
};

// A row's place is its identity: index i is number i + 1 when its ad is asked for, and entry i in
// the lists of StoreScript. Inserting or moving a row renumbers the ones it passes. A seventh
// would start a third page, beyond the end of the strip.
constexpr std::array<StoreRow, 6> kStoreRows{{
    {"Tip jar", 1, 100, colours::kCalm},
    {"Pocket money", 2, 250, colours::kGo},
    {"Fare box", 3, 400, {0.55f, 0.3f, 0.75f, 1.0f}},
    {"Purse", 5, 750, colours::kAccent},
    {"Strongbox", 8, 1500, colours::kStop},
    {"Jackpot", 10, 2000, {0.85f, 0.62f, 0.05f, 1.0f}},
}};

// --- The watch-video store's six tiers, in a grid of three by two ---
constexpr Vec2 kTierCard{300.0f, 190.0f};
constexpr Vec2 kTierGap{30.0f, 20.0f};
// Here the value itself is the key, not its place: it names the card and goes to RewardOf,
// WatchVideoAd and the switch in TierCard.
constexpr std::array<int, 6> kTiers{1, 2, 3, 4, 5, 10};

// The space between the title and the screen's foot; content centred in it keeps clear of the
// title on the shorter canvases of long phones (a 20:9 screen is 644 reference pixels tall).
SceneObject& Body(SceneObject& screen, float bottom) {
    // The title's box is 60 tall around a centre 40 below the header, so it ends at 162; this
    // leaves 10 pixels under it.
    const float top = kTop + 80.0f;
    SceneObject& body = screen.CreateChild("Body");
    auto& rect = body.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f);
    rect.anchorMax = Vec2(1.0f);
    // The anchors stretch over the parent, so sizeDelta is added to the parent's size and the
    // offset moves the centre. For a parent 644 tall and a bottom of 40, the height is 644 - 212 =
    // 432 and the centre drops by 66, which puts the edges 172 from the top and 40 from the foot.
    rect.sizeDelta = {0.0f, -(top + bottom)};
    rect.anchoredPosition = {0.0f, (bottom - top) * 0.5f};
    return body;
}

// A screen over the others and under the header: a shade that takes every tap, a title and Back.
SceneObject& Screen(MenuBuild& b, const char* name, const char* title, std::function<void()> back) {
    SceneObject& screen = Panel(b.safeArea, name);
    ScreenShade(screen, menu_art::kBackdrop);
    Label(screen, "Title", title, type::kTitle, {0.5f, 1.0f}, {700.0f, 60.0f}, {0.0f, -kTop - 40.0f}, colours::kText,
          engine::TextAlignment::MiddleCenter, true);
    Button(screen, "Back", "Back", {0.0f, 1.0f}, {150.0f, 64.0f}, std::move(back),
           {.colour = colours::kQuiet, .fontSize = type::kBody, .icon = menu_art::kChevronLeft},
           {kMargin + 75.0f, -kTop - 40.0f});
    screen.SetActive(false);
    return screen;
}

// A coin and a number side by side, centred as a pair at `offset` of the card's top; returns the number.
engine::Text& CoinAmount(SceneObject& card, const char* name, int fontSize, float iconSize, float y) {
    SceneObject& row = card.CreateChild(name);
    row.AddComponent<engine::RectTransform>().Place({0.5f, 1.0f}, {kRowCard.x, iconSize}, {0.0f, y});
    // The coin's right edge is at -34 whatever its size, because half the icon is taken off its
    // centre. The number's box starts at 60 - 90 = -30, so the text begins 4 pixels after the
    // coin.
    Icon(row, "Coin", menu_art::kCoin, {0.5f, 0.5f}, Vec2(iconSize), {-iconSize * 0.5f - 34.0f, 0.0f});
    return Label(row, "Amount", "0", fontSize, {0.5f, 0.5f}, {180.0f, iconSize + 8.0f}, {90.0f - 30.0f, 0.0f},
                 colours::kGold, engine::TextAlignment::MiddleLeft, true);
}

void StoreRowCard(SceneObject& strip, game::StoreScript& store, const engine::Ref<game::MainMenu>& menu, std::size_t i) {
    const StoreRow& r = kStoreRows[i];
    const int number = static_cast<int>(i) + 1;  // the row's key number, as its button passes it
    // Integer division and remainder split the index into a page and a place on it. For i = 4 that
    // is page 1, slot 1, and the card's centre is at 1400 + 100 + 315 + 145 = 1960.
    const float page = static_cast<float>(i / kRowsPerPage), slot = static_cast<float>(i % kRowsPerPage);
    const float x = page * kPageStride + kStripPadding + slot * (kRowCard.x + kRowGap) + kRowCard.x * 0.5f;
    SceneObject& card = Box(strip, "Row" + std::to_string(number), {0.0f, 0.5f}, kRowCard, colours::kCardRaised,
                            {x, 0.0f}, 22.0f);
    SceneObject& band = Box(card, "Band", {0.5f, 1.0f}, {kRowCard.x, 60.0f}, r.colour, {0.0f, -30.0f}, 22.0f);
    band.GetComponent<engine::Image>()->raycastTarget = false;
    Label(band, "Name", r.title, type::kHeading, Vec2(0.5f), {kRowCard.x - 24.0f, 50.0f}, Vec2(0.0f), colours::kText,
          engine::TextAlignment::MiddleCenter, true);

    engine::Text& amount = CoinAmount(card, "Reward", type::kTitle, 54.0f, -114.0f);

    // "2 / 5" from the store, "videos" beside it: one line that reads "2 / 5 videos".
    engine::Text& count = Label(card, "Count", "0 / " + std::to_string(r.videos), type::kBody, {0.5f, 1.0f},
                                {150.0f, 34.0f}, {-100.0f, -196.0f}, colours::kText,
                                engine::TextAlignment::MiddleRight, true);
    // The count's box ends at -25 and this one starts at -17, so the two texts meet across a gap
    // of 8 pixels. As the count is right-aligned, it can grow without moving the word.
    Label(card, "Videos", r.videos == 1 ? "video" : "videos", type::kBody, {0.5f, 1.0f}, {150.0f, 34.0f},
          {58.0f, -196.0f}, colours::kText, engine::TextAlignment::MiddleLeft, true);
    const float barWidth = kRowCard.x - 60.0f;
    Box(card, "Track", {0.5f, 1.0f}, {barWidth, 14.0f}, colours::kTrack, {0.0f, -230.0f}, 7.0f)
        .GetComponent<engine::Image>()
        ->raycastTarget = false;
    // Lies on the track with the same size and place. Progress is drawn through the fill amount
    // alone, so the width stays fixed; the bar starts empty.
    SceneObject& fill = Box(card, "Fill", {0.5f, 1.0f}, {barWidth, 14.0f}, colours::kGold, {0.0f, -230.0f}, 7.0f);
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->type = engine::ImageType::Filled;
    fillImage->fillMethod = engine::FillMethod::Horizontal;
    fillImage->raycastTarget = false;
    fillImage->SetFillAmount(0.0f);

    const engine::Ref<game::StoreScript> ref(store);
    Button(card, "Watch", "Watch", {0.5f, 0.0f}, {barWidth, kButtonHeight},
           [menu, ref, number] {
               if (menu) menu->PlayButtonSound();
               if (ref) ref->ShowRewardedAd(number);
           },
           {.colour = colours::kGold, .icon = menu_art::kVideo, .main = i == 0}, {0.0f, 20.0f + kButtonHeight * 0.5f});

    // These five lists run in parallel and are filled by pushing, so the cards must be built once
    // each and in table order. A skipped push would pair later rows with the wrong text or reward.
    store.numberOfvideo.push_back(r.videos);
    store.reward.push_back(r.coins);
    store.watchvideoCount.emplace_back(count);
    store.rewardText.emplace_back(amount);
    store.watchvideoFill.emplace_back(*fillImage);
}

// A tip along the bottom that types itself out, with OK to put it away.
void Tip(SceneObject& screen, const char* text) {
    const Vec2 size(780.0f, 76.0f);
    SceneObject& tip = Box(screen, "Tip", {0.0f, 0.0f}, size, colours::kCard, {kMargin + size.x * 0.5f, kMargin + 38.0f},
                           24.0f);
    Icon(tip, "Icon", menu_art::kStar, {0.0f, 0.5f}, {36.0f, 36.0f}, {34.0f, 0.0f}, colours::kGold);
    engine::Text& line = Label(tip, "Text", text, type::kSmall, {0.0f, 0.5f}, {size.x - 200.0f, size.y - 12.0f},
                               {64.0f + (size.x - 200.0f) * 0.5f, 0.0f}, colours::kDim,
                               engine::TextAlignment::MiddleLeft);
    const engine::Ref<SceneObject> tipRef(tip);
    SceneObject& ok = Button(tip, "OK", "OK", {1.0f, 0.5f}, {100.0f, 64.0f},
                             [tipRef] {
                                 if (tipRef) tipRef->SetActive(false);
                             },
                             {.colour = colours::kQuiet, .fontSize = type::kBody}, {-62.0f, 0.0f});
    line.Object().AddComponent<game::AutoText>().okButton = ok;
}

void BuildStore(MenuBuild& b) {
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);
    // No action is passed for Back, because it needs a Ref to the screen, which exists only once
    // Screen has returned. The listener is added below through the child named "Back", so that
    // name has to match the one given in Screen.
    SceneObject& screen = Screen(b, "Store", "Store", {});
    // Back returns to where the store was opened: over the showroom it only closes, so the
    // showroom keeps its place; from the menu it is the menu's own Back.
    const engine::Ref<SceneObject> self(screen);
    screen.transform.Find("Back")->Object().GetComponent<engine::Button>()->onClick.AddListener([menu, script, self] {
        if (menu) menu->PlayButtonSound();
        if (!script) return;
        // Read at the time of the tap, since BuildVehicleScreen fills in selectionPannel after
        // this function has run.
        if (script->selectionPannel && script->selectionPannel->ActiveSelf()) {
            if (self) self->SetActive(false);
        } else {
            script->BacktoMM();
        }
    });
    auto& store = screen.AddComponent<game::StoreScript>();

    SceneObject& window = screen.CreateChild("Window");
    window.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), {kWindowWidth, kRowCard.y}, {0.0f, -30.0f});
    auto& scroll = window.AddComponent<engine::ScrollRect>();
    SceneObject& strip = window.CreateChild("Rows");
    auto& stripRect = strip.AddComponent<engine::RectTransform>();
    stripRect.anchorMin = stripRect.anchorMax = {0.0f, 0.5f};
    // With anchors and pivot at the left edge, the strip's x is simply how far its left end has
    // moved from the window's left edge, which is what the stops of 0 and -1400 count on.
    stripRect.pivot = {0.0f, 0.5f};
    stripRect.sizeDelta = {kWindowWidth + kSlide, kRowCard.y};
    scroll.content = stripRect;
    for (std::size_t i = 0; i < kStoreRows.size(); ++i) StoreRowCard(strip, store, menu, i);

    // The handler wires the arrows itself.
    auto& slide = screen.AddComponent<game::StoreHandler>();
    // Comes to 510 + 14 + 32 = 556 from the centre. Both arrows share the window's offset of -30,
    // so they stay level with the cards.
    const float arrowX = kWindowWidth * 0.5f + kArrowGap + kArrow.x * 0.5f;
    SceneObject& left = Button(screen, "Left", "", Vec2(0.5f), kArrow, {},
                               {.colour = colours::kQuiet, .icon = menu_art::kChevronLeft}, {-arrowX, -30.0f});
    SceneObject& right = Button(screen, "Right", "", Vec2(0.5f), kArrow, {},
                                {.colour = colours::kQuiet, .icon = menu_art::kChevronRight}, {arrowX, -30.0f});
    slide.left = left.GetComponent<engine::Button>();
    slide.right = right.GetComponent<engine::Button>();
    // The strip starts at its left end, so there is no earlier page to go to yet.
    slide.left->interactable = false;
    slide.storePannel = strip;

    Tip(screen, "Each row keeps its own count and pays its coins once its videos are watched.");
    SceneObject& wallet = Box(screen, "Wallet", {1.0f, 0.0f}, {240.0f, 64.0f}, colours::kTrack,
                              {-kMargin - 120.0f, kMargin + 38.0f}, 32.0f);
    Icon(wallet, "Coin", menu_art::kCoin, {0.0f, 0.5f}, {46.0f, 46.0f}, {36.0f, 0.0f});
    store.money = Label(wallet, "Money", "0", type::kHeading, {1.0f, 0.5f}, {160.0f, 50.0f}, {-22.0f - 80.0f, 0.0f},
                        colours::kText, engine::TextAlignment::MiddleRight, true);
    // Takes the menu's coin text as it is now, so that has to be assigned before the stores are
    // built.
    store.cashtext = b.menu.coinsText;

    b.script.storePannel = screen;
    b.menu.storePanel = screen;
    b.storePanel = screen;
}

void TierCard(SceneObject& grid, game::WatchVideoStore& store, const engine::Ref<game::MainMenu>& menu, std::size_t i) {
    const int tier = kTiers[i];
    const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
    // Measured from the grid's centre: columns at -330, 0 and 330, rows at 105 and -105. Tier 10,
    // at index 5, is in column 2 and row 1, so it lands at {330, -105}.
    const Vec2 at{(col - 1.0f) * (kTierCard.x + kTierGap.x), (0.5f - row) * (kTierCard.y + kTierGap.y)};
    SceneObject& card = Box(grid, "Tier" + std::to_string(tier), Vec2(0.5f), kTierCard, colours::kCardRaised, at, 22.0f);
    Label(card, "Videos", std::to_string(tier) + (tier == 1 ? " video" : " videos"), type::kBody, {0.5f, 1.0f},
          {kTierCard.x - 30.0f, 34.0f}, {0.0f, -26.0f}, colours::kDim, engine::TextAlignment::MiddleCenter, true);
    SceneObject& amount = card.CreateChild("Reward");
    amount.AddComponent<engine::RectTransform>().Place({0.5f, 1.0f}, {kTierCard.x, 48.0f}, {0.0f, -52.0f});
    Icon(amount, "Coin", menu_art::kCoin, Vec2(0.5f), {44.0f, 44.0f}, {-62.0f, 0.0f});
    // The figure is asked of WatchVideoStore itself, so there is no second table of rewards here
    // to keep in step, unlike the coins in kStoreRows.
    Label(amount, "Amount", std::to_string(game::WatchVideoStore::RewardOf(tier)), 40, Vec2(0.5f), {170.0f, 48.0f},
          {45.0f, 0.0f}, colours::kGold, engine::TextAlignment::MiddleLeft, true);

    SceneObject& pill = Box(card, "Progress", {0.0f, 0.0f}, {84.0f, 52.0f}, colours::kTrack, {16.0f + 42.0f, 44.0f},
                            26.0f);
    pill.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& count = Label(pill, "Count", "0/" + std::to_string(tier), type::kBody, Vec2(0.5f), {84.0f, 44.0f},
                                Vec2(0.0f), colours::kText, engine::TextAlignment::MiddleCenter, true);
    const engine::Ref<game::WatchVideoStore> ref(store);
    Button(card, "Watch", "Watch", {1.0f, 0.0f}, {164.0f, 64.0f},
           [menu, ref, tier] {
               if (menu) menu->PlayButtonSound();
               if (ref) ref->WatchVideoAd(tier);
           },
           {.colour = colours::kGold, .fontSize = type::kBody, .icon = menu_art::kVideo, .main = i == 0},
           {-16.0f - 82.0f, 44.0f});

    const engine::Ref<engine::Text> text(count);
    // The store has one named field for each tier instead of a list. A new tier needs its own
    // case: without one it would fall to default and replace the text of tier 10.
    switch (tier) {
        case 1: store.watchVideo1 = text; break;
        case 2: store.watchVideo2 = text; break;
        case 3: store.watchVideo3 = text; break;
        case 4: store.watchVideo4 = text; break;
        case 5: store.watchVideo5 = text; break;
        default: store.watchVideo10 = text; break;
    }
}

void BuildWatchVideoStore(MenuBuild& b) {
    const engine::Ref<game::MainMenu> menu(b.menu);
    const engine::Ref<game::MainMenuScript> script(b.script);
    SceneObject& screen = Screen(b, "WatchVideoStore", "Free coins", [menu, script] {
        if (menu) menu->PlayButtonSound();
        if (script) script->BacktoMM();
    });
    auto& store = screen.AddComponent<game::WatchVideoStore>();
    SceneObject& grid = Body(screen, kMargin).CreateChild("Tiers");
    // Comes to 960 by 400, the exact extent of the cards. Under the 172 pixels kept for header and
    // title, a 644 pixel tall screen has room for it as long as the bottom margin is at most 72.
    grid.AddComponent<engine::RectTransform>().Place(
        Vec2(0.5f), {3.0f * kTierCard.x + 2.0f * kTierGap.x, 2.0f * kTierCard.y + kTierGap.y});
    for (std::size_t i = 0; i < kTiers.size(); ++i) TierCard(grid, store, menu, i);
    b.script.watchVideoStore = screen;
}

}  // namespace

void BuildStores(MenuBuild& b) {
    BuildStore(b);
    BuildWatchVideoStore(b);
}

}  // namespace content::menu_detail
