/*
 * Sends each request for a rewarded video to one of two networks by the device's routing flag, and
 * shows the same toast when neither path has a video ready. The second network answers through
 * HandleShowResult, which pays by way of Data_Nal. The first controller created becomes the
 * instance and is the one kept across scenes.
 */
#include "game/ads/RewardedAdsController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdToast.h"
#include "game/ads/AdsIds_Quillmoor.h"
#include "game/ads/Data_Nal.h"

namespace game {

namespace {
constexpr const char* kLog = "RewardedAdsController";
constexpr const char* kNotAvailable = "Video ad not available at this time";
}  // namespace

using packages::video_ads::ShowResult;
using packages::video_ads::VideoAds;

void RewardedAdsController::OnCreate() {
    if (!Instance) Instance = this;
}

void RewardedAdsController::Start() {
    if (Instance.Get() == this) Object().DontDestroyOnLoad();
}

void RewardedAdsController::ShowRewardedAd() {
    if (AdsIds_Quillmoor::isHuaweiDevice) {
        VideoRewarded();
        return;
    }
    // Nothing is reloaded here: the facade loads the next video after each closed one.
    if (AdMob_Nal::rewardedAd && AdMob_Nal::rewardedAd->IsLoaded()) {
        // No reward is paid here for the facade's video; HandleShowResult serves the other network
        // only.
        AdMob_Nal::ShowRewardedAdmob();
        return;
    }
    AdToast::Show(kNotAvailable);
}

void RewardedAdsController::VideoRewarded() {
    // Readiness is asked for the same placement that is shown below, not for the default one.
    if (!VideoAds::IsReady(kRewardedPlacement)) {
        AdToast::Show(kNotAvailable);
        return;
    }
    // The handler is static, so the result can be handled without a live controller.
    VideoAds::Show(kRewardedPlacement, {.resultCallback = &RewardedAdsController::HandleShowResult});
}

void RewardedAdsController::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: engine::Log::Error(kLog, "The ad failed to be shown."); break;
        case ShowResult::Skipped: engine::Log::Info(kLog, "The ad was skipped before reaching the end."); break;
        case ShowResult::Finished:
            engine::Log::Info(kLog, "The ad was successfully shown.");
            Data_Nal::RewardedAdWatched();
            break;
    }
}

}  // namespace game
