#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A ride panel that puts the ride canvas in camera mode while it is shown.
class ChangeCameraCanvas : public engine::Behaviour {
public:
    bool isHideBanner = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
