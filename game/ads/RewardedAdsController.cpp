#include "game/ads/RewardedAdsController.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdToast.h"

namespace game {

void RewardedAdsController::OnCreate() {
    if (!Instance) Instance = this;
}

void RewardedAdsController::Start() {
    if (Instance.Get() == this) Object().DontDestroyOnLoad();
}

void RewardedAdsController::ShowRewardedAd() {
    // Nothing is reloaded here: the facade loads the next video after each closed one.
    if (AdMob_Nal::rewardedAd && AdMob_Nal::rewardedAd->IsLoaded()) {
        AdMob_Nal::ShowRewardedAdmob();
        return;
    }
    AdToast::Show("Video ad not available at this time");
}

}  // namespace game
