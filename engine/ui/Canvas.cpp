/*
 * Fits screen-space canvases to a window and converts between window pixels, with y down, and
 * canvas points, with y up. Both conversions, the canvas size and the safe area rest on
 * ScaleFactor, so they agree on one scale. A canvas registers itself for its whole lifetime.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasRegistry.h"

namespace engine {
namespace {
// NaN fails the comparisons, and isfinite rejects infinity.
bool Usable(Vec2 size) { return size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y); }
}  // namespace

float CanvasScaler::ScaleFactor(Vec2 windowSize) const {
    if (!Usable(windowSize) || !Usable(referenceResolution)) return 1.0f;
    // Blending in log space keeps the result the same whichever axis is the reference.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2560 by 720 window against 1280 by 720 gives logs of 1 and 0; a match of 0.5 blends them
    // to 0.5, a scale of about 1.41.
    const float logWidth = std::log2(windowSize.x / referenceResolution.x);
    const float logHeight = std::log2(windowSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 CanvasScaler::CanvasSize(Vec2 windowSize) const {
    if (!Usable(windowSize)) return referenceResolution;
    return windowSize / ScaleFactor(windowSize);
}

Vec2 CanvasScaler::WindowToReference(Vec2 windowPixel, Vec2 windowSize) const {
    const float scale = ScaleFactor(windowSize);
    // Flipping y needs a height even without a usable window; the scaled reference height takes
    // its place, as in ReferenceToWindow.
    const float height = Usable(windowSize) ? windowSize.y : referenceResolution.y * scale;
    return Vec2(windowPixel.x, height - windowPixel.y) / scale;
}

Vec2 CanvasScaler::ReferenceToWindow(Vec2 canvasPoint, Vec2 windowSize) const {
    const float scale = ScaleFactor(windowSize);
    const float height = Usable(windowSize) ? windowSize.y : referenceResolution.y * scale;
    const Vec2 scaled = canvasPoint * scale;
    return Vec2(scaled.x, height - scaled.y);
}

Canvas::Canvas() : registry_(&CanvasRegistry::Current()) { registry_->Add(*this); }

Canvas::~Canvas() {
    // Null when the registry was destroyed first.
    if (registry_) registry_->Remove(*this);
}

bool Canvas::SetRenderMode(int mode) {
    // Checked before the cast, so renderMode only receives named values here.
    if (mode < 0 || mode > 2) {
        Log::Error("ui", "unknown canvas render mode " + std::to_string(mode) + " on \"" + Object().Path() + "\"");
        return false;
    }
    renderMode = static_cast<CanvasRenderMode>(mode);
    return true;
}

Vec2 Canvas::Size() const {
    if (!IsScreenSpace() || !windowSize_) return scaler.referenceResolution;
    return scaler.CanvasSize(*windowSize_);
}

Rect Canvas::SafeArea() const {
    const Rect whole = CanvasRect();
    if (!IsScreenSpace() || !windowSize_ || !safeArea_ || !Usable(*windowSize_)) return whole;
    // The window's top-left corner is the canvas's top-left, so the area's top edge maps to its max y.
    const Vec2 topLeft = scaler.WindowToReference(safeArea_->min, *windowSize_);
    const Vec2 bottomRight = scaler.WindowToReference(safeArea_->max, *windowSize_);
    const Rect safe = Rect{Vec2(topLeft.x, bottomRight.y), Vec2(bottomRight.x, topLeft.y)}.Intersect(whole);
    // An area that misses the canvas would leave no room for layout, so the whole canvas is used.
    return safe.IsEmpty() ? whole : safe;
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself.
    for (const Transform* t = ObjectTransform().Parent(); t; t = t->Parent())
        if (t->Object().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace engine
