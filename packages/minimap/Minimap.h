#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace packages::minimap {

// How much of the world the minimap shows.
struct MinimapDesc {
    float worldHalfSize = 150.0f;  // metres from the centre to the panel's nearer edge, above 0
    bool followPlayer = true;      // centred on the player; else on `worldCentre`
    engine::Vec3 worldCentre{0.0f};
    float edgeInset = 0.0f;        // pixels inside the panel's edge that far blips are pinned at, 0 or more
};

// A small top-down view of the world on a panel of the interface: north (+Z) up, east (+X)
// right. Each tracked object has a blip (an interface object under the panel) kept at its
// place; blips of things off the view are pinned to the panel's edge, and hidden while
// their object is gone or inactive. The player's blip turns the way the player faces. A map
// picture of the ground, if given, slides and scales under the blips to match. Sits on the
// panel's object.
class Minimap : public engine::Behaviour {
public:
    explicit Minimap(MinimapDesc desc = {});

    // The minimap of the loaded ride; the last one created.
    inline static engine::Ref<Minimap> instance;

    // Tells the minimap the player's vehicle: the view follows it and `blip`, if given, marks it.
    void SetPlayer(engine::SceneObject& player, engine::RectTransform* blip = nullptr);
    engine::SceneObject* Player() const { return player_.Get(); }
    // Keeps `blip` (anchored at the panel's centre) over `tracked` from now on.
    void Track(engine::SceneObject& tracked, engine::RectTransform& blip);
    // Stops tracking `tracked`; its blips are hidden.
    void Untrack(engine::SceneObject& tracked);
    // True while `tracked` has a blip.
    bool Tracks(const engine::SceneObject& tracked) const;
    // Keeps `picture` (anchored at the panel's centre) covering the ground from `worldMin` to
    // `worldMax` (x, z in metres) at the view's scale and place.
    void SetMapPicture(engine::RectTransform& picture, engine::Vec2 worldMin, engine::Vec2 worldMax);

    // Places every blip and the picture now; every frame does after the updates.
    void Refresh();

    // Where a world point lies on the panel: pixels from its centre, pinned to its edge.
    engine::Vec2 ToPanel(engine::Vec3 world) const;
    // Panel pixels a metre of ground takes.
    float PixelsPerMetre() const;
    // The player's heading on the panel: degrees counter-clockwise from up, as the blip is turned.
    static float BlipAngle(const engine::SceneObject& object);
    // The world point at the view's centre, metres.
    engine::Vec3 Centre() const;

protected:
    void OnCreate() override;
    void LateUpdate() override { Refresh(); }

private:
    struct Blip {
        engine::Ref<engine::SceneObject> tracked;
        engine::Ref<engine::RectTransform> blip;
    };
    engine::Vec2 Unpinned(engine::Vec3 world) const;

    MinimapDesc desc_;
    engine::Ref<engine::SceneObject> player_;
    std::vector<Blip> blips_;
    engine::Ref<engine::RectTransform> picture_;
    engine::Vec2 pictureMin_{0.0f}, pictureMax_{0.0f};
};

}  // namespace packages::minimap
