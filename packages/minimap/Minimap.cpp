/*
 * Converts world positions to pixels on a panel and moves interface objects to match. Ground
 * offsets from the view's centre are multiplied by one common scale; blips use the result clamped
 * to the panel, the map picture uses it unclamped. The setters record what to follow, and Refresh,
 * run from LateUpdate, does the placing.
 */
#include "packages/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"

namespace packages::minimap {

namespace {
constexpr float kDefaultHalfSize = 150.0f;
}

Minimap::Minimap(MinimapDesc desc) : desc_(desc) {
    // The finite test also catches NaN, which would pass `<= 0`. PixelsPerMetre divides by this
    // value, so it must be above 0.
    if (!std::isfinite(desc_.worldHalfSize) || desc_.worldHalfSize <= 0.0f) {
        engine::Log::Error("minimap", "MinimapDesc.worldHalfSize is not above 0; 150 m is used");
        desc_.worldHalfSize = kDefaultHalfSize;
    }
    if (!std::isfinite(desc_.edgeInset) || desc_.edgeInset < 0.0f) {
        engine::Log::Error("minimap", "MinimapDesc.edgeInset is below 0; 0 is used");
        desc_.edgeInset = 0.0f;
    }
}

void Minimap::OnCreate() { instance = this; }

void Minimap::SetPlayer(engine::SceneObject& player, engine::RectTransform* blip) {
    player_ = player;
    if (blip) Track(player, *blip);
}

// An object already tracked gets a further entry, so it can have several blips; Untrack removes
// them all.
void Minimap::Track(engine::SceneObject& tracked, engine::RectTransform& blip) {
    blips_.push_back(Blip{.tracked = tracked, .blip = blip});
}

void Minimap::Untrack(engine::SceneObject& tracked) {
    // Blips are hidden before their entries go, because Refresh no longer reaches them afterwards.
    for (Blip& b : blips_)
        if (b.tracked.Get() == &tracked && b.blip) b.blip->Object().SetActive(false);
    std::erase_if(blips_, [&](const Blip& b) { return b.tracked.Get() == &tracked; });
}

engine::Vec3 Minimap::Centre() const {
    if (desc_.followPlayer && player_) return player_->transform.Position();
    return desc_.worldCentre;
}

bool Minimap::Tracks(const engine::SceneObject& tracked) const {
    return std::any_of(blips_.begin(), blips_.end(), [&](const Blip& b) { return b.tracked.Get() == &tracked; });
}

void Minimap::SetMapPicture(engine::RectTransform& picture, engine::Vec2 worldMin, engine::Vec2 worldMax) {
    picture_ = picture;
    pictureMin_ = worldMin;
    pictureMax_ = worldMax;
}

float Minimap::PixelsPerMetre() const {
    const auto* panel = Object().GetComponent<engine::RectTransform>();
    const engine::Vec2 half = panel ? panel->Size() * 0.5f : engine::Vec2(0.0f);
    // The shorter side sets the scale: a 300 by 200 panel with worldHalfSize 100 gives min(150,
    // 100) / 100 = 1 pixel a metre. Without a RectTransform the scale is 0 and everything lands at
    // the centre.
    return std::min(half.x, half.y) / desc_.worldHalfSize;
}

engine::Vec2 Minimap::Unpinned(engine::Vec3 world) const {
    const engine::Vec3 offset = world - Centre();
    // World z becomes panel y; height is dropped.
    return engine::Vec2(offset.x, offset.z) * PixelsPerMetre();
}

engine::Vec2 Minimap::ToPanel(engine::Vec3 world) const {
    const auto* panel = Object().GetComponent<engine::RectTransform>();
    // The outer max holds the limits at 0 when the inset exceeds half the panel, as clamp needs
    // -half <= half. Each axis is clamped alone: a 300 by 200 panel with inset 10 turns (200, 50)
    // into (140, 50).
    const engine::Vec2 half = glm::max((panel ? panel->Size() * 0.5f : engine::Vec2(0.0f)) - engine::Vec2(desc_.edgeInset),
                                       engine::Vec2(0.0f));
    return glm::clamp(Unpinned(world), -half, half);
}

float Minimap::BlipAngle(const engine::SceneObject& object) {
    const engine::Vec3 forward = object.transform.Forward();
    // An object facing straight up or down has no heading on the ground, so its blip points up.
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-6f) return 0.0f;
    // A heading east (+X) turns the blip a quarter clockwise.
    return -glm::degrees(std::atan2(forward.x, forward.z));
}

void Minimap::Refresh() {
    // Entries whose blip is gone are dropped first, since the loop below uses `b.blip` without a
    // test. An entry whose tracked object is gone stays, with its blip hidden.
    std::erase_if(blips_, [](const Blip& b) { return !b.blip; });
    for (Blip& b : blips_) {
        const bool shown = b.tracked && b.tracked->ActiveInHierarchy();
        if (b.blip->Object().ActiveSelf() != shown) b.blip->Object().SetActive(shown);
        if (!shown) continue;
        b.blip->anchoredPosition = ToPanel(b.tracked->transform.Position());
        if (b.tracked == player_)
            b.blip->Object().transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, BlipAngle(*b.tracked)));
    }
    if (engine::RectTransform* picture = picture_.Get()) {
        const engine::Vec2 middle = (pictureMin_ + pictureMax_) * 0.5f;
        // Left unclamped: pinning the picture to the edge would shift it away from the ground it
        // depicts.
        picture->anchoredPosition = Unpinned(engine::Vec3(middle.x, 0.0f, middle.y));
        picture->sizeDelta = (pictureMax_ - pictureMin_) * PixelsPerMetre();
    }
}

}  // namespace packages::minimap
