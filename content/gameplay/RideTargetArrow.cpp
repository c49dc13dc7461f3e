#include "content/gameplay/RideTargetArrow.h"

#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ride/RideGuide.h"

namespace content {

namespace {

using engine::Vec2;

constexpr float kPillGap = 62.0f;  // reference pixels from the pointer's middle to the distance's

void SetShown(engine::SceneObject& o, bool shown) {
    if (o.ActiveSelf() != shown) o.SetActive(shown);
}

}  // namespace

std::string RideTargetArrow::DistanceText(float metres) {
    const float m = std::max(metres, 0.0f);
    if (m < 1000.0f) return std::to_string(static_cast<int>(std::lround(m))) + " m";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f km", static_cast<double>(m) / 1000.0);
    return text;
}

void RideTargetArrow::LateUpdate() {
    engine::RectTransform* m = marker.Get();
    auto* area = GetComponent<engine::RectTransform>();
    if (!m || !area) return;
    engine::SceneObject* target = guide ? guide->Target() : nullptr;
    const engine::RectFrame frame = engine::RectTransform::FrameOf(Object());
    if (!target || !camera || !camera->IsActiveAndEnabled() || !frame.canvas) {
        onScreen_ = false;
        SetShown(m->Object(), false);
        return;
    }
    SetShown(m->Object(), true);
    const engine::Rect bounds = area->CanvasBounds();
    const Vec2 size = bounds.Size();
    const engine::Vec3 v = camera->WorldToViewportPoint(target->transform.Position() + engine::Vec3(0.0f, lift, 0.0f));
    // The camera sees the whole canvas; the rectangle may be inset from it by the safe area.
    const Vec2 local = Vec2(v.x, v.y) * frame.canvas->Size() - bounds.min;
    constexpr float kOnScreenMargin = 40.0f;  // nearer the edge than this counts as off screen
    onScreen_ = v.z > 0.0f && local.x >= kOnScreenMargin && local.y >= kOnScreenMargin &&
                local.x <= size.x - kOnScreenMargin && local.y <= size.y - kOnScreenMargin;

    Vec2 place = local;
    Vec2 toward{0.0f, -1.0f};  // on screen the pointer points down at the target
    if (!onScreen_) {
        Vec2 d = local - size * 0.5f;
        // Behind the camera the projection comes out mirrored.
        if (v.z <= 0.0f) d = -d;
        if (glm::length(d) < 1e-3f) d = {0.0f, -1.0f};
        // Out along that direction from the middle of the band the marker may use, to its edge.
        const Vec2 lo(keepOut.x, keepOut.y), hi = size - Vec2(keepOut.z, keepOut.w);
        const Vec2 centre = (lo + hi) * 0.5f;
        const Vec2 half = glm::max((hi - lo) * 0.5f, Vec2(0.0f));
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        place = centre + d * t;
        toward = glm::normalize(d);
    }
    m->anchorMin = m->anchorMax = Vec2(0.0f);
    m->pivot = Vec2(0.5f);
    m->anchoredPosition = place;
    if (pointer)
        pointer->Object().transform.SetLocalRotation(
            engine::EulerDegrees(0.0f, 0.0f, -glm::degrees(std::atan2(toward.x, toward.y))));
    if (distance) {
        const std::string text = DistanceText(guide->TargetDistance());
        if (distance->text != text) distance->text = text;
        // The distance sits on the side of the pointer away from where it points.
        if (auto* pill = distance->Object().transform.Parent() ? distance->Object().transform.Parent()->Object().GetComponent<engine::RectTransform>() : nullptr)
            if (pill != m) pill->anchoredPosition = -toward * kPillGap;
    }
}

}  // namespace content
