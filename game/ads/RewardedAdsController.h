#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The one front for rewarded videos: every reward button asks it for a video.
class RewardedAdsController : public engine::Behaviour {
public:
    // The first controller created; later ones do not replace it.
    inline static engine::Ref<RewardedAdsController> Instance;

    // Shows the facade's rewarded video when it has loaded, else tells the player none is available.
    void ShowRewardedAd();

protected:
    void OnCreate() override;
    // Keeps its object across scene loads.
    void Start() override;
};

}  // namespace game
