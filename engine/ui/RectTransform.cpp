/*
 * Turns anchors, pivot, size and offset into a RectFrame: a rectangle about the pivot plus a
 * matrix to canvas space. FrameOf starts at the outermost canvas and applies ChildFrame down the
 * parent chain, each level building on the one above. Nothing is cached, so each query such as
 * CanvasBounds walks the chain again; the static helpers that take a frame let a caller reuse one
 * result.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::StretchToParent() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    sizeDelta = Vec2(0.0f);
    anchoredPosition = Vec2(0.0f);
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

float RectTransform::AngleAboutZ(Quat q) {
    // Where the rotation sends +x, seen in the xy plane.
    const float xx = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float xy = 2.0f * (q.x * q.y + q.w * q.z);
    return std::atan2(xy, xx);
}

RectFrame RectTransform::ChildFrame(const RectFrame& parent, const SceneObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& p = parent.rect;
    // In a parent spanning 0 to 800, anchors 0.25 and 0.75 lie at 200 and 600. A sizeDelta of -20
    // makes the width 380, and pivot 0.5 with offset 10 puts the pivot at 410, so the child spans
    // 220 to 600.
    const Vec2 anchorLow = p.min + rt->anchorMin * p.Size();
    const Vec2 anchorHigh = p.min + rt->anchorMax * p.Size();
    const Vec2 size = anchorHigh - anchorLow + rt->sizeDelta;
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rt->pivot + rt->anchoredPosition;

    const float angle = AngleAboutZ(child.transform.LocalRotation());
    const Vec3 scale = child.transform.LocalScale();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Scales first, then rotates, then moves to the pivot; the pivot is the origin of the child's
    // rectangle, so scale and rotation leave it in place.
    Mat3 local(1.0f);
    local[0] = Vec3(c * scale.x, s * scale.x, 0.0f);
    local[1] = Vec3(-s * scale.y, c * scale.y, 0.0f);
    local[2] = Vec3(pivotAt, 1.0f);

    RectFrame frame;
    frame.toCanvas = parent.toCanvas * local;
    frame.rect = Rect{-rt->pivot * size, (Vec2(1.0f) - rt->pivot) * size};
    frame.canvas = parent.canvas;
    return frame;
}

RectFrame RectTransform::FrameOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;  // object first, root last
    for (const Transform* t = &object.transform; t; t = t->Parent()) chain.push_back(&t->Object());
    std::size_t top = chain.size();
    // Searching from the root end finds the outermost canvas, so objects with nested canvases are
    // laid out like any other.
    for (std::size_t i = chain.size(); i-- > 0;) {
        if (chain[i]->GetComponent<Canvas>()) {
            top = i;
            break;
        }
    }
    RectFrame frame;
    std::size_t next = chain.size();
    if (top < chain.size()) {
        Canvas* canvas = chain[top]->GetComponent<Canvas>();
        frame.rect = canvas->CanvasRect();
        frame.canvas = canvas;
        // Layout starts from the canvas's rectangle, so the canvas object's own RectTransform and
        // everything above it are left out.
        next = top;
    } else {
        // No canvas: lay out against an empty parent so the result is still defined.
        frame = ChildFrame(frame, *chain.back());
        next = chain.size() - 1;
    }
    while (next-- > 0) frame = ChildFrame(frame, *chain[next]);
    return frame;
}

RectFrame RectTransform::Frame() const { return FrameOf(Object()); }

std::array<Vec2, 4> RectTransform::Corners(const RectFrame& frame) {
    const Rect& r = frame.rect;
    const auto map = [&](Vec2 p) { return Vec2(frame.toCanvas * Vec3(p, 1.0f)); };
    return {map(r.min), map(Vec2(r.min.x, r.max.y)), map(r.max), map(Vec2(r.max.x, r.min.y))};
}

Rect RectTransform::Bounds(const RectFrame& frame) {
    const std::array<Vec2, 4> corners = Corners(frame);
    Rect bounds{corners[0], corners[0]};
    for (Vec2 c : corners) {
        bounds.min = glm::min(bounds.min, c);
        bounds.max = glm::max(bounds.max, c);
    }
    return bounds;
}

std::optional<Vec2> RectTransform::ToLocal(const RectFrame& frame, Vec2 canvasPoint) {
    const float det = glm::determinant(frame.toCanvas);
    // Written as a negated comparison so that a not-a-number determinant is refused too.
    if (!(std::abs(det) > 1e-12f)) return std::nullopt;
    return Vec2(glm::inverse(frame.toCanvas) * Vec3(canvasPoint, 1.0f));
}

// In local coordinates a plain min and max check serves a rotated rectangle; a negative size puts
// min beyond max, so no point is inside.
bool RectTransform::Contains(const RectFrame& frame, Vec2 canvasPoint) {
    const std::optional<Vec2> local = ToLocal(frame, canvasPoint);
    return local && frame.rect.Contains(*local);
}

std::array<Vec2, 4> RectTransform::CanvasCorners() const { return Corners(Frame()); }
Rect RectTransform::CanvasBounds() const { return Bounds(Frame()); }
bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const { return Contains(Frame(), canvasPoint); }

}  // namespace engine
