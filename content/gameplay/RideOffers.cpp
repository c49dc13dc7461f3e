// The stations' offers (refuel and repair, for coins or a video), their no-need notices and the
// store they open when the coins are short. Each offer keeps a way on for a taxi that can
// neither pay nor watch a video.
#include <functional>
#include <utility>

#include "content/gameplay/RideArt.h"
#include "content/gameplay/RideUiParts.h"
#include "content/menu/MenuArt.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/ChangeCameraCanvas.h"
#include "game/ride/GamePlayScript.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;
using namespace colours;

namespace {

using RideRef = engine::Ref<game::GamePlayScript>;

constexpr int kGetCoinsRewardKind = 1;
// The width also fixes the offer's three buttons: they span 30 to 220, 240 to 500 and 520 to 670,
// with gaps of 20 and margins of 30. Change it and their centres must change too.
constexpr Vec2 kOfferSize{700.0f, 340.0f};  // without the way-on row
constexpr int kOfferButtonFont = 24;

// Wraps a call on the ride as a button action. The reference is copied into the closure and
// checked at the tap, so a button that outlasts the ride does nothing.
template <typename Op>
std::function<void()> On(const RideRef& ride, Op op) {
    return [ride, op] {
        if (ride) op(*ride);
    };
}

// The callers anchor their elements at the parent's lower left corner, so x and y give the centre
// counted from there.
SceneObject& At(SceneObject& o, float x, float y) { return CentreAt(o, {x, y}); }

// Buttons sit at a height of 58, which suits the offer's main row; callers that need another
// height overwrite the y position afterwards.
SceneObject& OfferButton(SceneObject& card, const char* name, const char* label, float x, float width,
                         std::function<void()> call, engine::Vec4 colour, const char* icon = nullptr) {
    SceneObject& button = At(Action(card, name, label, Vec2(0.0f), {width, 72.0f}, std::move(call), colour), x, 58.0f);
    // Relies on Action naming its text child "Label"; the result is used unchecked.
    engine::Text& text = *button.transform.Find("Label")->Object().GetComponent<engine::Text>();
    text.fontSize = kOfferButtonFont;
    if (icon) {
        // The picture on the left, the words in the rest.
        constexpr float kIcon = 30.0f;
        Icon(button, "Icon", icon, Vec2(0.0f), Vec2(kIcon), text.color);
        // The icon spans 14 to 44 from the left, and 36 is half the button's height of 72.
        CentreAt(button.transform.Find("Icon")->Object(), {14.0f + kIcon * 0.5f, 36.0f});
        auto& rect = *text.Object().GetComponent<engine::RectTransform>();
        // For the 260 wide video button the words shrink to 202 and shift right by 22, half of the
        // 44 the icon takes up, so they are centred in what is left.
        rect.sizeDelta.x = width - kIcon - 28.0f;
        rect.anchoredPosition.x = (kIcon + 14.0f) * 0.5f;
    }
    return button;
}

// Grows the offer's card while its way-on row shows, so neither state leaves an empty band.
class OfferFit : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> card;
    engine::Ref<SceneObject> row;
    float plainHeight = 0.0f, rowHeight = 0.0f;

    // Fits the card once at the start too, so it needn't wait for the first late update.
    void Start() override { LateUpdate(); }
    void LateUpdate() override {
        if (!card) return;
        // With the offer's numbers the card is 340 tall, or 444 while the row shows. The size is
        // written only when it differs, which leaves the layout untouched in the frames between.
        const float height = row && row->ActiveSelf() ? plainHeight + rowHeight : plainHeight;
        if (card->sizeDelta.y != height) card->sizeDelta.y = height;
    }
};

// A rectangle across the top or the bottom of `card`, `height` tall.
SceneObject& Band(SceneObject& card, const char* name, bool top, float height) {
    // Anchors and pivot share one edge and the width is relative, so the band spans the card and
    // stays fixed to that edge when the card's height changes.
    SceneObject& band = card.CreateChild(name);
    auto& rect = band.AddComponent<engine::RectTransform>();
    rect.anchorMin = Vec2(0.0f, top ? 1.0f : 0.0f);
    rect.anchorMax = Vec2(1.0f, top ? 1.0f : 0.0f);
    rect.pivot = Vec2(0.5f, top ? 1.0f : 0.0f);
    rect.sizeDelta = Vec2(0.0f, height);
    return band;
}

// An offer with a price: pay coins, watch a video or close; and, while neither the coins nor
// a video are there for a taxi that must not close it, a way to ride on as it is.
SceneObject& Offer(Build& b, const char* name, const char* title, const char* icon, const char* message,
                   engine::Ref<engine::Text>& price, std::function<void()> pay, std::function<void()> video,
                   std::function<void()> close, std::function<void()> rideOn, engine::Ref<SceneObject>& rideOnRow) {
    // `price` and `rideOnRow` are outputs: they are pointed at the new text and row so that the
    // ride can reach them later.
    SceneObject& panel = Screen(b.canvas, name, kOfferSize, title);
    SceneObject& card = CardOf(panel);
    // The contents are placed from this band's lower corner and not the card's. The band hangs
    // from the top edge, so when the card grows by 104 they keep their distance from the title.
    SceneObject& top = Band(card, "Offer", true, kOfferSize.y);
    At(Icon(top, "Icon", icon, Vec2(0.0f), Vec2(44.0f), kGold), 196.0f, 220.0f);
    engine::Text& words = Label(top, "Message", message, 28, Vec2(0.0f), {420.0f, 48.0f}, kDim);
    words.alignment = engine::TextAlignment::MiddleLeft;
    At(words.Object(), 440.0f, 220.0f);
    At(Icon(top, "Coin", menu_art::kCoin, Vec2(0.0f), Vec2(40.0f)), 300.0f, 150.0f);
    engine::Text& cost = Label(top, "Price", "", 40, Vec2(0.0f), {160.0f, 56.0f}, kGold);
    cost.bold = true;
    cost.alignment = engine::TextAlignment::MiddleLeft;
    At(cost.Object(), 410.0f, 150.0f);
    price = cost;
    OfferButton(top, "PayCoins", "Pay coins", 125.0f, 190.0f, std::move(pay), kGo);
    OfferButton(top, "WatchVideo", "Watch video", 370.0f, 260.0f, std::move(video), kGold, menu_art::kVideo);
    OfferButton(top, "Close", "Close", 595.0f, 150.0f, std::move(close), kStop);

    constexpr float kRowHeight = 104.0f;
    // Under the offer; the card grows over it while it shows.
    SceneObject& row = Band(card, "RideOnRow", true, kRowHeight);
    // Moves the row down by the offer's full height, so it starts where the upper band ends and
    // fills exactly the 104 the card gains.
    row.GetComponent<engine::RectTransform>()->anchoredPosition.y = -kOfferSize.y;
    // A height of 104 is the row's own top edge, so the line falls on the border between the two
    // bands.
    SceneObject& divider = At(Box(row, "Divider", Vec2(0.0f), {620.0f, 2.0f}, kDim * 0.35f), 350.0f, kRowHeight);
    divider.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& note = Label(row, "Note", "No coins and no video right now?", 22, Vec2(0.0f), {400.0f, 40.0f}, kDim);
    note.alignment = engine::TextAlignment::MiddleLeft;
    At(note.Object(), 255.0f, 52.0f);
    // 52 is half the row's height and replaces the usual 58, so the button lines up with the note.
    // The note ends at 455 and the button starts at 460.
    OfferButton(row, "RideOn", "Ride on", 560.0f, 200.0f, std::move(rideOn), kQuiet)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition.y = 52.0f;
    // Hidden at first, so the offer opens at its plain height until the row is switched on.
    row.SetActive(false);
    rideOnRow = row;
    // On the panel and not on the row: a row that is switched off couldn't run the check that
    // shrinks the card again.
    auto& fit = panel.AddComponent<OfferFit>();
    fit.card = card.GetComponent<engine::RectTransform>();
    fit.row = row;
    fit.plainHeight = kOfferSize.y;
    fit.rowHeight = kRowHeight;
    return panel;
}

// Purely informative: its button hides the panel and makes no call on the ride, unlike an offer's
// Close.
SceneObject& Notice(Build& b, const char* name, const char* title, const char* icon, const char* message) {
    SceneObject& panel = Screen(b.canvas, name, {600.0f, 320.0f}, title);
    SceneObject& card = CardOf(panel);
    Icon(card, "Icon", icon, {0.5f, 0.6f}, Vec2(48.0f), kGold);
    Label(card, "Message", message, 26, {0.5f, 0.42f}, {540.0f, 44.0f}, kDim);
    // The button needs its own panel, which exists only after Screen returns; a checked reference
    // is captured by value, since the local one ends with this function.
    const engine::Ref<SceneObject> ref(panel);
    At(Action(card, "OK", "OK", Vec2(0.0f), {220.0f, 72.0f},
              [ref] {
                  if (ref) ref->SetActive(false);
              },
              kGo),
       300.0f, 60.0f);
    return panel;
}

void Store(Build& b) {
    // The store itself comes with the front end; its panel already switches the canvas mode.
    SceneObject& store = Screen(b.canvas, "StorePanel", {700.0f, 400.0f}, "STORE");
    SceneObject& card = CardOf(store);
    At(Icon(card, "Coin", menu_art::kCoin, Vec2(0.0f), Vec2(56.0f)), 350.0f, 268.0f);
    Label(card, "Message", "Not enough coins.", 30, {0.5f, 0.52f}, {620.0f, 44.0f}, kText).bold = true;
    Label(card, "Offer", "Watch a video for 1000 coins.", 24, {0.5f, 0.42f}, {620.0f, 36.0f}, kDim);
    const engine::Ref<SceneObject> ref(store);
    // A rewarded video worth 1000 coins (reward kind 1).
    OfferButton(card, "GetCoins", "Get coins", 230.0f, 260.0f,
                [] { game::GamePlayScript::RequestRewardedVideo(kGetCoinsRewardKind); }, kGold, menu_art::kVideo)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition.y = 70.0f;
    // Closing only hides the panel, so the ride can show the same store again. Both store buttons
    // are raised to 70 from the usual 58.
    OfferButton(card, "Close", "Close", 510.0f, 200.0f,
                [ref] {
                    if (ref) ref->SetActive(false);
                },
                kStop)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition.y = 70.0f;
    store.AddComponent<game::ChangeCameraCanvas>().isHideBanner = true;
    b.ride.StorePanel = store;
}

}  // namespace

// Builds each panel once and hands it to the ride. The offers' buttons, Close included, go through
// the ride's own methods, so the ride decides what paying, watching, refusing or riding on leads
// to.
void BuildOffers(Build& b) {
    const RideRef ride(b.ride);
    b.ride.FuelPanel = Offer(b, "FuelPanel", "REFUEL", ride_art::kFuel, "Fill up the tank?", b.ride.fuelPrice,
                             On(ride, [](auto& r) { r.FuelFillOnCoins(); }),
                             On(ride, [](auto& r) { r.WatchVideoToFillFuelCar(); }),
                             On(ride, [](auto& r) { r.CrossClickedFuelDialouge(); }),
                             On(ride, [](auto& r) { r.RideOnEmpty(); }), b.ride.fuelRideOn);
    b.ride.FullFuelPanel = Notice(b, "FullFuelPanel", "TANK FULL", ride_art::kFuel, "Your tank is already full.");
    // Same layout as the refuel offer, but with its own price and way-on row, so the two offers
    // can differ in cost and in whether riding on is possible.
    b.ride.DemagePanel = Offer(b, "DemagePanel", "REPAIR", ride_art::kWrench, "Repair your taxi?", b.ride.repairPrice,
                               On(ride, [](auto& r) { r.RepairCarOnCoins(); }),
                               On(ride, [](auto& r) { r.WatchVideoToRepairCar(); }),
                               On(ride, [](auto& r) { r.CrossClickedRepairDialouge(); }),
                               On(ride, [](auto& r) { r.RideOnWrecked(); }), b.ride.repairRideOn);
    b.ride.CarUptoDatePanel = Notice(b, "CarUptoDatePanel", "ALL GOOD", ride_art::kWrench, "Your taxi needs no repair.");
    Store(b);
}

}  // namespace content::ride_ui_detail
