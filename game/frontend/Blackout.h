#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}

namespace game {

// A black picture over the screen that fades out each time it is enabled: shown, then after
// 0.5 s faded to clear over 2 s, and hidden when the fade ends (game time).
class Blackout : public engine::Behaviour {
public:
    static constexpr float kHoldSeconds = 0.5f;
    static constexpr float kFadeSeconds = 2.0f;

    engine::Ref<engine::Image> blackImg;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    engine::Routine FadeOut();
    float alpha_ = 1.0f;  // the picture's own alpha, restored each time it shows
};

}  // namespace game
