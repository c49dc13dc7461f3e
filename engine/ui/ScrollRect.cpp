/*
 * Scrolls content sideways by changing its anchored x and stores no scroll position: Measure reads
 * the content and viewport edges in the content's parent frame, and the normalized position is
 * derived from them each time. A drag is turned into a normalized position and goes through
 * SetHorizontalNormalizedPosition, so dragging and scripted scrolling share the clamping in Place
 * and the change event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
constexpr float kMinRange = 1e-4f;  // reference pixels: content this close to the viewport's width does not scroll

RectFrame ParentFrame(const RectTransform& rt) {
    const Transform* parent = rt.ObjectTransform().Parent();
    return parent ? RectTransform::FrameOf(parent->Object()) : RectFrame{};
}

void ExtentX(const std::array<Vec2, 4>& corners, const Mat3& toFrame, float& lo, float& hi) {
    lo = hi = (toFrame * Vec3(corners[0], 1.0f)).x;
    for (Vec2 c : corners) {
        const float x = (toFrame * Vec3(c, 1.0f)).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
}
}  // namespace

std::optional<ScrollRect::Extents> ScrollRect::Measure() const {
    const RectTransform* c = content.Get();
    if (!c) return std::nullopt;
    const RectFrame parent = ParentFrame(*c);
    // A parent squashed flat has no inverse, so nothing is measured and the callers leave the
    // content where it is.
    if (!(std::abs(glm::determinant(parent.toCanvas)) > 1e-12f)) return std::nullopt;
    const Mat3 toParent = glm::inverse(parent.toCanvas);
    const RectFrame contentFrame = RectTransform::ChildFrame(parent, c->Object());
    const RectTransform* v = viewport.Get();
    const RectFrame viewFrame = RectTransform::FrameOf(v ? v->Object() : Object());
    Extents e;
    ExtentX(RectTransform::Corners(contentFrame), toParent, e.contentMin, e.contentMax);
    ExtentX(RectTransform::Corners(viewFrame), toParent, e.viewMin, e.viewMax);
    return e;
}

float ScrollRect::HorizontalNormalizedPosition() const {
    const std::optional<Extents> e = Measure();
    if (!e || e->Range() <= kMinRange) return 0.0f;
    return Clamp01((e->viewMin - e->contentMin) / e->Range());
}

// Needs extents from Measure, which gives them only when content is set. With the view edge at 0,
// range 600 and position 0.5, the content's left edge belongs at -300; found at -120, it moves by
// -180. Without a positive range the left edges are aligned.
float ScrollRect::Place(float normalized, const Extents& e) {
    const float n = std::isnan(normalized) ? 0.0f : Clamp01(normalized);
    const float range = std::max(e.Range(), 0.0f);
    const float wantMin = e.viewMin - n * range;
    content->anchoredPosition.x += wantMin - e.contentMin;
    return range <= kMinRange ? 0.0f : n;
}

void ScrollRect::SetHorizontalNormalizedPosition(float normalized) {
    const std::optional<Extents> e = Measure();
    if (!e) return;
    // Read before Place moves the content; a request that ends at the same position raises no
    // event.
    const float before = HorizontalNormalizedPosition();
    const float after = Place(normalized, *e);
    if (after != before) onValueChanged.Invoke(after);
}

Rect ScrollRect::ViewportBounds() const {
    const RectTransform* v = viewport.Get();
    return RectTransform::Bounds(RectTransform::FrameOf(v ? v->Object() : Object()));
}

void ScrollRect::OnBeginDrag(const PointerEventData&) { dragging_ = true; }

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDrag(const PointerEventData& data) {
    const std::optional<Extents> e = Measure();
    if (!e || e->Range() <= kMinRange) return;
    // The pointer's movement in the content's parent frame, so rotation and scale above are honoured.
    const RectFrame parent = ParentFrame(*content);
    // The zero third component leaves translation out, since a movement has no position.
    const Vec2 delta = Vec2(glm::inverse(parent.toCanvas) * Vec3(data.delta, 0.0f));
    // Moving the content right lowers the position: with the view edge at 0, content edge at -300
    // and range 600, a movement of 60 gives 240 / 600 = 0.4, down from 0.5.
    const float position = (e->viewMin - (e->contentMin + delta.x)) / e->Range();
    SetHorizontalNormalizedPosition(position);
}

}  // namespace engine
