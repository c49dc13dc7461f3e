#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// An on/off switch that flips when clicked.
class Toggle : public Selectable, public PointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> checkmark;  // enabled while on, when set

    bool IsOn() const { return isOn_; }
    // Sets the state; onValueChanged fires when it changes.
    void SetIsOn(bool on);
    // Sets the state without firing onValueChanged (loading settings).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& data) override;
    void Start() override { ShowState(); }

private:
    void ShowState();
    bool isOn_ = false;
};

}  // namespace engine
