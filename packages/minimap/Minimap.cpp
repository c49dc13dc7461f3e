#include "packages/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace packages::minimap {

namespace {
constexpr float kDefaultHalfSize = 150.0f;
}

Minimap::Minimap(MinimapDesc desc) : desc_(desc) {
    if (!std::isfinite(desc_.worldHalfSize) || desc_.worldHalfSize <= 0.0f) {
        engine::Log::Error("minimap", "MinimapDesc.worldHalfSize is not above 0; 150 m is used");
        desc_.worldHalfSize = kDefaultHalfSize;
    }
}

void Minimap::OnCreate() { instance = this; }

void Minimap::SetPlayer(engine::SceneObject& player, engine::RectTransform* blip) {
    player_ = player;
    if (blip) Track(player, *blip);
}

void Minimap::Track(engine::SceneObject& tracked, engine::RectTransform& blip) {
    blips_.push_back(Blip{.tracked = tracked, .blip = blip});
}

void Minimap::Untrack(engine::SceneObject& tracked) {
    for (Blip& b : blips_)
        if (b.tracked.Get() == &tracked && b.blip) b.blip->Object().SetActive(false);
    std::erase_if(blips_, [&](const Blip& b) { return b.tracked.Get() == &tracked; });
}

engine::Vec3 Minimap::Centre() const {
    if (desc_.followPlayer && player_) return player_->transform.Position();
    return desc_.worldCentre;
}

engine::Vec2 Minimap::ToPanel(engine::Vec3 world) const {
    const auto* panel = Object().GetComponent<engine::RectTransform>();
    const engine::Vec2 half = panel ? panel->Size() * 0.5f : engine::Vec2(0.0f);
    const float pixelsPerMetre = std::min(half.x, half.y) / desc_.worldHalfSize;
    const engine::Vec3 offset = world - Centre();
    const engine::Vec2 onPanel(offset.x * pixelsPerMetre, offset.z * pixelsPerMetre);
    return glm::clamp(onPanel, -half, half);
}

void Minimap::LateUpdate() {
    std::erase_if(blips_, [](const Blip& b) { return !b.blip; });
    for (Blip& b : blips_) {
        const bool shown = b.tracked && b.tracked->ActiveInHierarchy();
        if (b.blip->Object().ActiveSelf() != shown) b.blip->Object().SetActive(shown);
        if (shown) b.blip->anchoredPosition = ToPanel(b.tracked->transform.Position());
    }
}

}  // namespace packages::minimap
