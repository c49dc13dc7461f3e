#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A loading panel shown around an advert that removes itself 0.3 s of game time after it shows.
class DestroyAdsLoadPannel : public engine::Behaviour {
public:
    static constexpr float kSeconds = 0.3f;

protected:
    void OnEnable() override;
};

}  // namespace game
