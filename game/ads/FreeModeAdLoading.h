#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

// The free ride's advert break: every 120 s of game time a three-second countdown panel, then
// the advert object for 2 s. Career rides have none.
class FreeModeAdLoading : public engine::Behaviour {
public:
    static constexpr float kIntervalSeconds = 120.0f;

    // Scene data.
    engine::Ref<engine::SceneObject> AdObject;  // shown as the advert step (an Adscaller_Nal shows the advert)
    engine::Ref<engine::Text> Loadtext;
    engine::Ref<engine::SceneObject> Panel;     // the countdown panel

    // Starts one countdown.
    void checkAd();

    void Start() override;

private:
    engine::Routine Countdown();
};

}  // namespace game
