#include "content/gameplay/RideMap.h"

#include "content/ui/UiBuilder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/SpawnHandler.h"
#include "packages/minimap/Minimap.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr Vec2 kPanelSize{200.0f, 200.0f};
constexpr Vec2 kPanelOffset{-20.0f, -100.0f};  // under the map, view and pause buttons
constexpr float kShownMetres = 160.0f;
constexpr Vec4 kBackground{0.12f, 0.14f, 0.18f, 0.8f};
constexpr Vec4 kPlayerColour{0.2f, 0.8f, 1.0f, 1.0f};
constexpr Vec4 kStationColour{0.95f, 0.75f, 0.2f, 1.0f};
constexpr Vec4 kDestinationColour{0.95f, 0.25f, 0.3f, 1.0f};

engine::RectTransform& Blip(SceneObject& panel, const char* name, Vec4 colour, float size) {
    SceneObject& blip = MakePanel(panel, name, colour);
    auto& rect = *blip.GetComponent<engine::RectTransform>();
    rect.Place(Vec2(0.5f), Vec2(size));
    // A tap on a blip is a tap on the minimap.
    if (auto* graphic = blip.GetComponent<engine::Graphic>()) graphic->raycastTarget = false;
    return rect;
}

// Points the minimap at the spawned vehicle and the route's target as they appear and change.
class RideMapBinder : public engine::Behaviour {
public:
    engine::Ref<packages::minimap::Minimap> minimap;
    engine::Ref<engine::RectTransform> playerBlip;
    engine::Ref<engine::RectTransform> destinationBlip;

protected:
    void LateUpdate() override {
        if (!minimap) return;
        SceneObject* vehicle = game::SpawnHandler::Selected_Taxi.Get();
        if (vehicle && minimap->Player() != vehicle) minimap->SetPlayer(*vehicle, playerBlip.Get());
        SceneObject* target = nullptr;
        if (game::DrawMapPath* route = game::DrawMapPath::_instance.Get()) {
            target = route->Target.Get();
            // A route reset onto the vehicle means there is no destination to show.
            if (target == &route->Object()) target = nullptr;
        }
        if (target == tracked_.Get()) return;
        if (tracked_) minimap->Untrack(*tracked_);
        tracked_ = target;
        if (target && destinationBlip) minimap->Track(*target, *destinationBlip);
        else if (destinationBlip) destinationBlip->Object().SetActive(false);
    }

private:
    engine::Ref<SceneObject> tracked_;
};

}  // namespace

SceneObject& BuildRideMinimap(const RideMapLinks& links) {
    SceneObject& canvas = MakeCanvas("MinimapCanvas", 3);
    const engine::Ref<SceneObject> mapView = links.mapView;
    SceneObject& panel = MakeButton(canvas, "Minimap", "", Vec2(1.0f, 1.0f), kPanelSize,
                                    [mapView] {
                                        if (mapView) mapView->SetActive(true);
                                    },
                                    kBackground);
    auto& rect = *panel.GetComponent<engine::RectTransform>();
    rect.pivot = Vec2(1.0f, 1.0f);
    rect.anchoredPosition = kPanelOffset;
    auto& minimap = panel.AddComponent<packages::minimap::Minimap>(
        packages::minimap::MinimapDesc{.worldHalfSize = kShownMetres});
    for (const auto& station : links.serviceStations)
        if (station) minimap.Track(*station, Blip(panel, "StationBlip", kStationColour, 12.0f));
    engine::RectTransform& destination = Blip(panel, "DestinationBlip", kDestinationColour, 14.0f);
    destination.Object().SetActive(false);
    engine::RectTransform& player = Blip(panel, "PlayerBlip", kPlayerColour, 14.0f);
    auto& binder = canvas.AddComponent<RideMapBinder>();
    binder.minimap = minimap;
    binder.playerBlip = player;
    binder.destinationBlip = destination;
    return canvas;
}

}  // namespace content
