#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows the control panel of the stored control type and sets the vehicle-physics package's
// mobile-controller mode for it: 0 touch buttons, 1 steering wheel, 2 tilt.
class ControlsType : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> Controls;  // one panel root per control type
    int controlNum = 0;

    // Stores `num` as the control type, then shows and configures it as on enable.
    void selectControls(int num);

protected:
    void OnEnable() override;

private:
    void Apply(int num);
};

}  // namespace game
