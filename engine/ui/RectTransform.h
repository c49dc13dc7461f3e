#pragma once

#include <array>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class SceneObject;

// Where a rectangle sits: its rectangle in its own frame (origin at its pivot,
// before its rotation and scale) and the map from that frame to canvas space.
struct RectFrame {
    Mat3 toCanvas{1.0f};
    Rect rect;
    Canvas* canvas = nullptr;  // the root canvas above, or null when there is none
};

// A rectangle laid out inside its parent's rectangle, in reference pixels.
// Rotation (about z) and scale come from the object's local transform and turn
// the rectangle about its pivot. An object between the canvas and this one that
// has no RectTransform covers its parent's rectangle exactly.
class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f};        // fractions of the parent's rectangle
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};            // fraction of its own rectangle
    Vec2 sizeDelta{100.0f};      // size beyond the distance between the anchors
    Vec2 anchoredPosition{0.0f}; // pivot's offset from the anchors' reference point

    // Anchors to the parent's corners with no margin, so it covers the parent.
    void StretchToParent();
    // Anchors and pivots at one point of the parent (0..1), with a size and an offset in reference pixels.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f));

    // Its frame, laid out from the root canvas down.
    RectFrame Frame() const;
    // The rectangle around its pivot before its own rotation and scale.
    Rect LocalRect() const { return Frame().rect; }
    // Width and height in reference pixels before its own scale.
    Vec2 Size() const { return LocalRect().Size(); }
    // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> CanvasCorners() const;
    // The axis-aligned bound of the corners in canvas space.
    Rect CanvasBounds() const;
    // True when the canvas point falls inside the rotated, scaled rectangle.
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;

    // The frame of any object; objects without a RectTransform cover their parent.
    static RectFrame FrameOf(const SceneObject& object);
    // The frame of `child` inside its parent's frame.
    static RectFrame ChildFrame(const RectFrame& parent, const SceneObject& child);
    static std::array<Vec2, 4> Corners(const RectFrame& frame);
    static Rect Bounds(const RectFrame& frame);
    // A canvas point in the frame's own coordinates; none when the frame is squashed flat (scale 0).
    static std::optional<Vec2> ToLocal(const RectFrame& frame, Vec2 canvasPoint);
    static bool Contains(const RectFrame& frame, Vec2 canvasPoint);
    // The rotation about z of a local rotation, in radians, counter-clockwise.
    static float AngleAboutZ(Quat rotation);
};

}  // namespace engine
