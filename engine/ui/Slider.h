#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, set by pressing or dragging across
// its rectangle from left (minimum) to right (maximum).
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;    // when set, stretched from the left up to the value
    Ref<RectTransform> handleRect;  // when set, anchored at the value

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    // Sets both ends (either order works) and clamps the value into them.
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return wholeNumbers_; }
    // With whole numbers the value is rounded to the nearest whole number.
    void SetWholeNumbers(bool whole);

    float Value() const { return value_; }
    // Sets the value clamped to the range; onValueChanged fires when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Where the value lies in the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    // Follows the pointer from its first movement.
    bool UseDragThreshold() const override { return false; }

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void FollowPointer(Vec2 canvasPoint);
    void ShowValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine
