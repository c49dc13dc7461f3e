#pragma once

#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace engine {

struct LineRendererDesc {
    std::vector<Vec3> positions{};
    float startWidth = 0.1f;  // metres, 0 or more
    float endWidth = 0.1f;    // metres, 0 or more
    Vec4 startColor{1.0f};    // red, green, blue, alpha, each 0..1
    Vec4 endColor{1.0f};
    bool useWorldSpace = true;  // else the points are in the object's own space
};

// A polyline the renderer draws as a flat strip (a route over the roads).
class LineRenderer : public Behaviour {
public:
    LineRenderer() : LineRenderer(LineRendererDesc{}) {}
    // Bad widths write one log line each and become 0.
    explicit LineRenderer(LineRendererDesc desc);
    ~LineRenderer() override;

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Keeps the first points, adds new ones at the origin; a negative count writes one log line and empties it.
    void SetPositionCount(int count);
    // The point at `index` (0 <= index < PositionCount(); anything else is a programming error).
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 position);
    // Replaces every point; the count becomes points.size().
    void SetPositions(std::span<const Vec3> points);
    const std::vector<Vec3>& Positions() const { return positions_; }
    // The points in world space, whatever useWorldSpace says.
    std::vector<Vec3> WorldPositions() const;

    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    // Metres, 0 or more; else one log line and no change.
    void SetWidth(float start, float end);
    // Both ends in one colour.
    void SetColor(Vec4 color) { startColor = endColor = color; }

    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f};
    bool useWorldSpace = true;

private:
    std::vector<Vec3> positions_;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
};

}  // namespace engine
