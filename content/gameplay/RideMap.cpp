// The ride's two maps: the minimap in the corner over the painted streets, and the marks,
// legend and buttons over the full map's camera picture. Both mark the same things in the same
// way: the player with its heading, the waiting customers, the destination and the stations.
#include "content/gameplay/RideMap.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/city/CityLook.h"
#include "content/gameplay/RideUiParts.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ride/RideGuide.h"
#include "game/ride/SpawnHandler.h"
#include "packages/minimap/Minimap.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
namespace ui = ride_ui_detail;
using namespace ride_ui_detail::colours;

constexpr float kCornerMetres = 160.0f;  // from the minimap's middle to its edge
// Canvas units. The view inside the frame is 188 wide, so 94 units stand for 160 metres, about
// 0.59 units to a metre.
constexpr float kCornerSize = 200.0f;
constexpr float kMapRouteHeight = 60.0f;  // the full map's route line, over the roofs where only its camera looks
constexpr float kMapRouteWidth = 9.0f;    // metres

// A round mark: a white rim, a disc in the mark's colour and a white symbol. It takes no pointer.
engine::RectTransform& Badge(SceneObject& parent, const std::string& name, Vec4 colour, const char* symbol, float size) {
    // Rim, disc and symbol are nested and centred, so moving the returned rim moves the whole
    // mark. The rim's width is 6% of the size on each side but at least 2 units, or it would
    // vanish on small marks: size 24 gives a disc of 20, size 46 one of about 40.5.
    SceneObject& rim = parent.CreateChild(name);
    rim.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), Vec2(size));
    auto& white = rim.AddComponent<engine::Image>("disc");
    white.raycastTarget = false;
    SceneObject& disc = rim.CreateChild("Disc");
    disc.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), Vec2(size - std::max(4.0f, size * 0.12f)));
    auto& fill = disc.AddComponent<engine::Image>("disc");
    fill.color = colour;
    fill.raycastTarget = false;
    ui::Icon(disc, "Symbol", symbol, Vec2(0.5f), Vec2(size * 0.56f));
    return *rim.GetComponent<engine::RectTransform>();
}

// Badge sizes in canvas units. The two maps differ here, since the corner has far less room than
// the full screen.
struct MarkLook {
    float player, customer, station, destination;
};

// Keeps a map's marks in step with the ride: the vehicle once it exists, a mark for each
// customer waiting and none for those gone, and the destination while the ride leads there.
class MapMarks : public engine::Behaviour {
public:
    engine::Ref<packages::minimap::Minimap> minimap;
    engine::Ref<game::RideGuide> guide;
    engine::Ref<SceneObject> layer;  // the marks' parent, covering the minimap's panel
    MarkLook look{};

    // Marks `station` with `symbol`; stations never go.
    void AddStation(SceneObject& station, Vec4 colour, const char* symbol) {
        // Reads `look` as well as the two references, so all three must be set before the first
        // station is added; without a minimap or a layer the station is skipped and not tried
        // again.
        if (minimap && layer) minimap->Track(station, Badge(*layer, "Station", colour, symbol, look.station));
    }

protected:
    // Compares the ride with the marks every frame instead of waiting for events, so a taxi,
    // customer or target that changes in between is picked up on the next pass. Refresh comes last
    // because the steps before it may have added marks that have no place yet.
    void LateUpdate() override {
        if (!minimap || !layer) return;
        SceneObject* vehicle = game::SpawnHandler::Selected_Taxi.Get();
        // The minimap's own player tells whether the taxi was swapped. A new taxi gets a new
        // badge, and the old one is destroyed first so that two never remain. With no taxi
        // selected, the present mark is left alone.
        if (vehicle && minimap->Player() != vehicle) {
            if (player_) SceneObject::Destroy(player_->Object());
            player_ = Badge(*layer, "PlayerMark", kMarkPlayer, ride_art::kHeading, look.player);
            minimap->SetPlayer(*vehicle, player_.Get());
        }
        SyncCustomers();
        SyncDestination();
        // The player's mark stays on top of the others.
        if (player_) player_->Object().transform.SetAsLastSibling();
        // New marks go to their places before they are first drawn.
        minimap->Refresh();
    }

private:
    void SyncCustomers() {
        // Without a guide the list is empty, so the loop below clears all customer marks.
        std::vector<SceneObject*> waiting = guide ? guide->WaitingCustomers() : std::vector<SceneObject*>{};
        // Drops the marks of customers who no longer wait. `erase` returns the next entry, so the
        // iterator moves on only in the branch that keeps one.
        for (auto it = customers_.begin(); it != customers_.end();) {
            SceneObject* customer = it->first.Get();
            if (customer && std::find(waiting.begin(), waiting.end(), customer) != waiting.end()) {
                ++it;
                continue;
            }
            // Untrack needs a living object, so it is skipped for a customer already destroyed;
            // the mark still goes either way.
            if (customer) minimap->Untrack(*customer);
            if (it->second) SceneObject::Destroy(it->second->Object());
            it = customers_.erase(it);
        }
        // Adds the newcomers. Each is stored at once, so a customer listed twice still gets one
        // mark.
        for (SceneObject* customer : waiting) {
            const bool known = std::any_of(customers_.begin(), customers_.end(),
                                           [&](const auto& c) { return c.first.Get() == customer; });
            if (known) continue;
            engine::RectTransform& mark = Badge(*layer, "CustomerMark", kMarkCustomer, ride_art::kCustomer, look.customer);
            minimap->Track(*customer, mark);
            customers_.emplace_back(engine::Ref<SceneObject>(customer), engine::Ref<engine::RectTransform>(mark));
        }
    }

    // One badge serves every destination in turn: it is released from the old target and tracked
    // on the new one, and work is done only when the target changes.
    void SyncDestination() {
        SceneObject* target = nullptr;
        if (game::RideGuide* g = guide.Get()) {
            using Stage = game::RideGuide::Stage;
            const Stage s = g->CurrentStage();
            // In the other stages the target stays null, so the guide may be pointing at
            // something, such as a customer, without the destination flag appearing there.
            if (s == Stage::Deliver || s == Stage::ToStation || s == Stage::Course) target = g->Target();
        }
        // Before the first destination both sides are null, so the badge isn't even built until it
        // is needed.
        if (target == destinationOf_.Get()) return;
        // The old target must be let go before the badge is given to the next one, or the same
        // badge would be tracked for two objects.
        if (destinationOf_) minimap->Untrack(*destinationOf_);
        destinationOf_ = target;
        if (!destination_) {
            destination_ = Badge(*layer, "DestinationMark", kMarkDestination, ride_art::kFlag, look.destination);
            // Starts hidden. Nothing in this class switches it on again, so showing it is left to
            // the minimap that tracks it.
            destination_->Object().SetActive(false);
        }
        if (target) minimap->Track(*target, *destination_);
        else destination_->Object().SetActive(false);
    }

    engine::Ref<engine::RectTransform> player_;
    // Customer and mark side by side. The references don't own either object, so both are checked
    // before use.
    std::vector<std::pair<engine::Ref<SceneObject>, engine::Ref<engine::RectTransform>>> customers_;
    engine::Ref<SceneObject> destinationOf_;
    engine::Ref<engine::RectTransform> destination_;
};

// The route line again, high over the roofs and wide enough to read from the map's height.
class MapRoute : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> from;
    engine::Ref<engine::LineRenderer> to;

protected:
    // Copies the whole line each frame, so a changed route shows without any signal. Only the
    // height is replaced: a point at (12, 0.3, -40) becomes (12, 60, -40). If the source is gone,
    // the last copy stays.
    void LateUpdate() override {
        if (!from || !to) return;
        std::vector<engine::Vec3> points = from->WorldPositions();
        for (engine::Vec3& p : points) p.y = kMapRouteHeight;
        to->SetPositions(points);
    }
};

// Fades the driving display out while its object (the map) is shown.
class MapHider : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::CanvasGroup>> groups;

protected:
    void OnEnable() override { Set(false); }
    void OnDisable() override { Set(true); }

private:
    // Alpha alone would leave invisible buttons that still take taps, so input is switched with
    // it. The objects themselves stay active, so their scripts go on running under the map.
    // Showing sets full alpha, whatever value a group had before.
    void Set(bool shown) {
        for (const auto& g : groups) {
            if (!g) continue;
            g->alpha = shown ? 1.0f : 0.0f;
            g->interactable = shown;
            g->blocksRaycasts = shown;
        }
    }
};

// Fills in the component before adding stations, because AddStation reads the minimap, the layer
// and the sizes. `host` only carries the component; the badges go under `layer`.
MapMarks& Marks(SceneObject& host, packages::minimap::Minimap& minimap, SceneObject& layer, const RideMapLinks& links,
                MarkLook look) {
    auto& marks = host.AddComponent<MapMarks>();
    marks.minimap = minimap;
    marks.guide = links.guide;
    marks.layer = layer;
    marks.look = look;
    for (const auto& s : links.gasStations)
        if (s) marks.AddStation(*s, kMarkGas, ride_art::kFuel);
    for (const auto& s : links.serviceStations)
        if (s) marks.AddStation(*s, kMarkService, ride_art::kWrench);
    return marks;
}

// Rows are 44 apart: row 0 sits 10 below the legend's top and row 4 186 below it.
void LegendRow(SceneObject& legend, int row, Vec4 colour, const char* symbol, const char* words) {
    const float y = -30.0f - 44.0f * static_cast<float>(row);
    SceneObject& holder = legend.CreateChild(std::string("Row") + std::to_string(row));
    holder.AddComponent<engine::RectTransform>().Place({0.0f, 1.0f}, {250.0f, 40.0f}, {0.0f, y + 20.0f});
    engine::RectTransform& badge = Badge(holder, "Mark", colour, symbol, 34.0f);
    // Badge centres itself in its parent, so its anchors and pivot move to the row's left edge. It
    // then spans 18 to 52, short of the words' offset of 64.
    badge.anchorMin = badge.anchorMax = badge.pivot = Vec2(0.0f, 0.5f);
    badge.anchoredPosition = {18.0f, 0.0f};
    engine::Text& text = ui::Label(holder, "Words", words, 22, {0.0f, 0.5f}, {180.0f, 36.0f});
    text.alignment = engine::TextAlignment::MiddleLeft;
    text.GetComponent<engine::RectTransform>()->anchoredPosition = {64.0f, 0.0f};
}

}  // namespace

SceneObject& BuildRideMinimap(const RideMapLinks& links, SceneObject& hud) {
    // The button outlives this call, so it keeps its own copy of the reference and not `links`,
    // which belongs to the caller.
    const engine::Ref<SceneObject> mapView = links.mapView;
    SceneObject& panel = ui::Action(hud, "Minimap", "", Vec2(1.0f, 1.0f), Vec2(kCornerSize),
                                    [mapView] {
                                        if (mapView) mapView->SetActive(true);
                                    },
                                    kHud);
    // The extra 76 puts the map below the ride's corner buttons, which are 64 tall and start at
    // the same margin, with 12 to spare.
    panel.GetComponent<engine::RectTransform>()->anchoredPosition = {-ui::kMargin, -ui::kMargin - 76.0f};
    // The view inside the frame clips the streets and the marks to its square.
    SceneObject& view = panel.CreateChild("View");
    auto& viewRect = view.AddComponent<engine::RectTransform>();
    viewRect.StretchToParent();
    // On a stretched rectangle the size is relative to the parent: 12 less leaves a frame of 6 on
    // each side.
    viewRect.sizeDelta = Vec2(-12.0f);
    view.AddComponent<engine::ScrollRect>().clip = true;
    auto& minimap = view.AddComponent<packages::minimap::Minimap>(
        packages::minimap::MinimapDesc{.worldHalfSize = kCornerMetres, .edgeInset = 12.0f});
    // Created before any mark in the same parent, so the marks are drawn over the streets. The
    // size of 1 is a placeholder; the minimap receives the rectangle together with the ground
    // corners the picture covers.
    SceneObject& streets = view.CreateChild("Streets");
    streets.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), Vec2(1.0f));
    streets.AddComponent<engine::Image>(ride_art::kStreets).raycastTarget = false;
    minimap.SetMapPicture(*streets.GetComponent<engine::RectTransform>(), links.streets.min, links.streets.max);
    Marks(panel, minimap, view, links, MarkLook{.player = 30.0f, .customer = 24.0f, .station = 24.0f, .destination = 26.0f});
    return panel;
}

void BuildRideMapOverlay(const RideMapLinks& links) {
    if (!links.mapView) return;
    SceneObject& canvas = MakeCanvas("MapCanvas", 5);
    // Under the map's object, so the interface appears and disappears with it.
    canvas.transform.SetParent(&links.mapView->transform);

    // The marks line up with the map camera's picture, which fills the whole screen.
    SceneObject& layer = canvas.CreateChild("Marks");
    layer.AddComponent<engine::RectTransform>().StretchToParent();
    // Fixed on the map's centre instead of following the player. Centre and half height must be
    // those of the map camera, or the marks slide off the places in its picture.
    auto& minimap = layer.AddComponent<packages::minimap::Minimap>(packages::minimap::MinimapDesc{
        .worldHalfSize = links.mapHalfHeight, .followPlayer = false, .worldCentre = links.mapCentre});
    Marks(canvas, minimap, layer, links, MarkLook{.player = 46.0f, .customer = 40.0f, .station = 44.0f, .destination = 42.0f});

    // Comes after the marks so the controls are drawn over them. Only the controls keep to the
    // safe area; insetting the marks too would shift them against the picture.
    SceneObject& safe = canvas.CreateChild("SafeArea");
    safe.AddComponent<engine::SafeAreaFitter>();
    SceneObject& hint = ui::Box(safe, "HintBox", {0.5f, 1.0f}, {600.0f, 52.0f}, kHud, {0.0f, -ui::kMargin}, 26.0f);
    ui::Label(hint, "Hint", "Tap a service station for the way there", 24, Vec2(0.5f), {580.0f, 48.0f}).bold = true;
    const engine::Ref<SceneObject> mapView = links.mapView;
    ui::Action(safe, "CloseMap", "Close", {1.0f, 1.0f}, {140.0f, 64.0f},
               [mapView] {
                   if (mapView) mapView->SetActive(false);
               },
               kStop)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition = {-ui::kMargin, -ui::kMargin};

    // The 250 height fits five rows; a sixth would start 230 below the top and run out of the
    // card. Colours and symbols must match those MapMarks uses.
    SceneObject& legend = ui::Box(safe, "Legend", {0.0f, 0.0f}, {260.0f, 250.0f}, kCard, {ui::kMargin, ui::kMargin}, 20.0f);
    LegendRow(legend, 0, kMarkPlayer, ride_art::kHeading, "You");
    LegendRow(legend, 1, kMarkCustomer, ride_art::kCustomer, "Customer");
    LegendRow(legend, 2, kMarkDestination, ride_art::kFlag, "Destination");
    LegendRow(legend, 3, kMarkService, ride_art::kWrench, "Service station");
    LegendRow(legend, 4, kMarkGas, ride_art::kFuel, "Gas station");

    if (links.route) {
        SceneObject& line = links.mapView->CreateChild("MapRoute");
        line.SetLayer(kMapIconLayer);
        // Taken once, when the map is built; a later change of the route's colour isn't carried
        // over.
        const Vec4 colour = links.route->startColor;
        auto& thick = line.AddComponent<engine::LineRenderer>(engine::LineRendererDesc{
            .startWidth = kMapRouteWidth, .endWidth = kMapRouteWidth, .startColor = colour, .endColor = colour});
        auto& copy = line.AddComponent<MapRoute>();
        copy.from = links.route;
        copy.to = thick;
    }
}

// The hider sits on the map's own object, so whatever opens or closes the map, be it the minimap,
// the Close button or the Map button, triggers the fade without knowing of it. Empty references
// are skipped.
void HideWhileMapOpen(SceneObject& mapView, std::vector<engine::Ref<SceneObject>> driving) {
    auto& hider = mapView.AddComponent<MapHider>();
    for (const auto& o : driving)
        if (o) hider.groups.emplace_back(o->AddComponent<engine::CanvasGroup>());
}

}  // namespace content
