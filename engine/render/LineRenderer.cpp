/*
 * Holds a polyline's points and widths and keeps the line listed for the renderer. Points are
 * stored as given, and useWorldSpace decides on reading whether WorldPositions must transform
 * them.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {

LineRenderer::LineRenderer(LineRendererDesc desc)
    : startColor(desc.startColor),
      endColor(desc.endColor),
      useWorldSpace(desc.useWorldSpace),
      positions_(std::move(desc.positions)) {
    // Each width is judged on its own: a start of -1 becomes 0 while an end of 0.2 stays. SetWidth
    // instead refuses the pair if either is bad.
    const bool startOk = std::isfinite(desc.startWidth) && desc.startWidth >= 0.0f;
    const bool endOk = std::isfinite(desc.endWidth) && desc.endWidth >= 0.0f;
    if (!startOk || !endOk) Log::Error("render", "line width is negative or not a number; it is 0");
    startWidth_ = startOk ? desc.startWidth : 0.0f;
    endWidth_ = endOk ? desc.endWidth : 0.0f;
    ComponentRegistry<LineRenderer>::Add(*this);
}

LineRenderer::~LineRenderer() { ComponentRegistry<LineRenderer>::Remove(*this); }

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("render",
                   "line \"" + Object().Path() + "\" given " + std::to_string(count) + " points; it is empty");
        count = 0;
    }
    // Going from 5 points to 3 drops the last two. Added points are zero in whichever space
    // useWorldSpace selects.
    positions_.resize(static_cast<std::size_t>(count), Vec3(0.0f));
}

Vec3 LineRenderer::GetPosition(int index) const {
    // Checked before the cast, which would turn -1 into a huge index.
    ENGINE_ASSERT(index >= 0 && index < PositionCount(), "line point index out of range");
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    ENGINE_ASSERT(index >= 0 && index < PositionCount(), "line point index out of range");
    positions_[static_cast<std::size_t>(index)] = position;
}

// An empty span leaves the line without points.
void LineRenderer::SetPositions(std::span<const Vec3> points) { positions_.assign(points.begin(), points.end()); }

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    // Fetched once for all points; the result is a snapshot that does not follow the object when
    // it moves.
    const Mat4 toWorld = ObjectTransform().LocalToWorld();
    // The w of 1 lets the object's position apply as well as its rotation and scale.
    for (Vec3 p : positions_) out.emplace_back(toWorld * Vec4(p, 1.0f));
    return out;
}

void LineRenderer::SetWidth(float start, float end) {
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0f || end < 0.0f) {
        Log::Error("render", "line \"" + Object().Path() + "\" width " + std::to_string(start) + " .. " +
                                 std::to_string(end) + " is not 0 or more; it is unchanged");
        return;
    }
    startWidth_ = start;
    endWidth_ = end;
}

}  // namespace engine
