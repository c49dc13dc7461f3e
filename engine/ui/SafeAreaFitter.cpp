#include "engine/ui/SafeAreaFitter.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The enabled fitters, so the UI system need not search the scenes for them before every layout.
std::vector<SafeAreaFitter*>& EnabledFitters() {
    static std::vector<SafeAreaFitter*> fitters;
    return fitters;
}

}  // namespace

void SafeAreaFitter::OnCreate() {
    if (!GetComponent<RectTransform>()) Object().AddComponent<RectTransform>();
}

void SafeAreaFitter::OnEnable() {
    EnabledFitters().push_back(this);
    Apply();
}

void SafeAreaFitter::OnDisable() { std::erase(EnabledFitters(), this); }

void SafeAreaFitter::ApplyAll() {
    // A copy: nothing here should change the list, but a fitter's layout must not be able to break the walk.
    const std::vector<SafeAreaFitter*> fitters = EnabledFitters();
    for (SafeAreaFitter* f : fitters) f->Apply();
}

void SafeAreaFitter::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    Vec4 insets(0.0f);
    const Transform* parent = ObjectTransform().Parent();
    if (parent) {
        const RectFrame frame = RectTransform::FrameOf(parent->Object());
        if (frame.canvas) {
            const Rect outer = RectTransform::Bounds(frame);
            const Rect safe = frame.canvas->SafeArea();
            insets = Vec4(std::max(safe.min.x - outer.min.x, 0.0f), std::max(safe.min.y - outer.min.y, 0.0f),
                          std::max(outer.max.x - safe.max.x, 0.0f), std::max(outer.max.y - safe.max.y, 0.0f));
        }
    }
    insets_ = insets;
    rect->anchorMin = Vec2(0.0f);
    rect->anchorMax = Vec2(1.0f);
    rect->pivot = Vec2(0.5f);
    rect->sizeDelta = -Vec2(insets.x + insets.z, insets.y + insets.w);
    rect->anchoredPosition = Vec2(insets.x - insets.z, insets.y - insets.w) * 0.5f;
}

}  // namespace engine
