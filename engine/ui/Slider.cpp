/*
 * Keeps a value inside a range and shows it by moving the anchors of two optional rectangles.
 * Setters, range changes and pointer events all end in Set, which constrains the value, stores it,
 * updates the rectangles and last of all notifies listeners. Pointer input goes through the
 * normalised position, so it meets the same rounding and clamping as a value set by code.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Constrain(float value) const {
    // NaN would pass through the clamp, since its comparisons are all false, so it becomes the
    // minimum here.
    if (std::isnan(value)) value = minValue_;
    if (wholeNumbers_) value = std::round(value);
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != value_;
    value_ = constrained;
    ShowValue();
    // Listeners run last and find the value and rectangles up to date; nothing here touches the
    // slider afterwards.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return InverseLerp(minValue_, maxValue_, value_); }

void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(minValue_, maxValue_, normalized)); }

void Slider::ShowValue() {
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = Vec2(0.0f, 0.0f);
        fill->anchorMax = Vec2(n, 1.0f);
        fill->sizeDelta = Vec2(0.0f);
        fill->anchoredPosition = Vec2(0.0f);
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = Vec2(n, 0.0f);
        handle->anchorMax = Vec2(n, 1.0f);
        handle->anchoredPosition = Vec2(0.0f);
    }
}

void Slider::FollowPointer(Vec2 canvasPoint) {
    const RectFrame frame = RectTransform::FrameOf(Object());
    const std::optional<Vec2> local = RectTransform::ToLocal(frame, canvasPoint);
    // The negated comparison also turns away a NaN width.
    if (!local || !(frame.rect.Width() > 0.0f)) return;
    SetNormalizedValue(InverseLerp(frame.rect.min.x, frame.rect.max.x, local->x));
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable()) FollowPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) FollowPointer(data.position);
}

}  // namespace engine
