#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
}

namespace game {

// While the mode screen is shown its canvas renders through the camera (mode 1), else as an overlay (mode 0).
class ModeSelectionScript : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> _canvas;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
