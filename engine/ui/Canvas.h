#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/ui/Rect.h"

namespace engine {

class CanvasRegistry;

// Game code sets these by number, so the values are fixed.
enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// How a screen-space canvas fits a window: one uniform scale, chosen between
// matching the window's width and its height (a geometric blend of the two).
// At the reference aspect the canvas is exactly the reference resolution; at
// other aspects it keeps that scale and grows or shrinks along one axis.
struct CanvasScaler {
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0 matches the width, 1 the height; clamped to [0, 1] on use

    // Window pixels per reference pixel for a window of `windowSize` pixels; 1 for an empty window.
    float ScaleFactor(Vec2 windowSize) const;
    // Size of the canvas in reference pixels for that window; the reference resolution for an empty window.
    Vec2 CanvasSize(Vec2 windowSize) const;
    // A window pixel (origin top-left, y down, as windows report) as a canvas point (origin bottom-left).
    Vec2 WindowToReference(Vec2 windowPixel, Vec2 windowSize) const;
    // The inverse of WindowToReference.
    Vec2 ReferenceToWindow(Vec2 canvasPoint, Vec2 windowSize) const;
};

// The root of a UI tree. Its rectangle starts at the canvas origin (bottom-left)
// and has the size Size(). A canvas below another canvas lays out and sorts as
// part of its root canvas.
class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;  // higher draws later, on top
    CanvasScaler scaler;
    bool keyboardNavigation = false;  // its buttons take the arrow keys' highlight and return

    // Sets the render mode by number (0 overlay, 1 camera, 2 world); an unknown number logs an error and changes nothing.
    bool SetRenderMode(int mode);
    // Overlay or camera: it takes pointer input.
    bool IsScreenSpace() const { return renderMode != CanvasRenderMode::WorldSpace; }

    // The window a screen-space canvas is fitted to, in pixels; none keeps the reference resolution.
    void SetWindowSize(std::optional<Vec2> pixels) { windowSize_ = pixels; }
    std::optional<Vec2> WindowSize() const { return windowSize_; }
    // The window's safe area in window pixels (x from the left edge, y down from the top, min the corner
    // nearest the top-left); none means the whole window.
    void SetSafeArea(std::optional<Rect> windowPixels) { safeArea_ = windowPixels; }
    // The safe area in canvas space, inside CanvasRect(); the whole canvas without a window or a safe area,
    // and for a world-space canvas.
    Rect SafeArea() const;
    // Size of the canvas rectangle in reference pixels.
    Vec2 Size() const;
    // The canvas rectangle in canvas space.
    Rect CanvasRect() const { return Rect{Vec2(0.0f), Size()}; }
    // True when no canvas sits on an ancestor.
    bool IsRootCanvas() const;

private:
    friend class CanvasRegistry;
    CanvasRegistry* registry_ = nullptr;
    std::optional<Vec2> windowSize_;
    std::optional<Rect> safeArea_;
};

}  // namespace engine
