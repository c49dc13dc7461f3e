#pragma once

#include <string>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Fires onClick when the pointer goes down and up over it, while it is interactable.
class Button : public Selectable, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    UiEvent<> onClick;
    // The keyboard's highlight starts here when the button is among the choices (a screen's main action).
    bool keyboardDefault = false;

    // True while a pointer that went down on it is held and it is interactable (the pressed look).
    bool Pressed() const { return pressed_ && IsInteractable(); }
    // The text of the first Text on it or below it (skipping children hidden themselves); empty when none.
    std::string Label() const;
    // Invokes onClick when interactable; true when it did.
    bool Click();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
