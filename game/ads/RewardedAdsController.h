#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "packages/video_ads/VideoAds.h"

namespace game {

// The one front for rewarded videos: every reward button asks it for a video, and it picks the
// network by the device's routing (AdsIds_Quillmoor).
class RewardedAdsController : public engine::Behaviour {
public:
    // The first controller created; later ones do not replace it.
    inline static engine::Ref<RewardedAdsController> Instance;

    // The second network's placement for rewarded videos.
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // Shows a rewarded video on the device's network, or tells the player none is available.
    void ShowRewardedAd();
    // The routed path: the second network's rewarded video, paid only when it finished.
    void VideoRewarded();
    // The second network's result: only Finished pays.
    static void HandleShowResult(packages::video_ads::ShowResult result);

protected:
    void OnCreate() override;
    // Keeps its object across scene loads.
    void Start() override;
};

}  // namespace game
