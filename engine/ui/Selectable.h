#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Something the pointer operates: a button, a toggle, a slider.
class Selectable : public Behaviour {
public:
    bool interactable = true;

    // Interactable, active and enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;

protected:
    Selectable() = default;
};

}  // namespace engine
