/*
 * Assembles the advert components on one scene object. Only the identifier component is given a
 * description: its identifiers come from the ad_settings constants in the header, while the
 * banner's position and size are chosen here. The other four are added with no settings, after it.
 */
#include "content/ads/AdServices.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdsIds_Quillmoor.h"
#include "game/ads/CheckInternetPing_Quillmoor.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"

namespace content {

void BuildAdServices(engine::SceneObject& object) {
    object.AddComponent<game::AdsIds_Quillmoor>(game::AdsIdsDesc{
        .bannerPosition = game::BannerPosition::Bottom,
        .bannerSize = game::BannerSize::Adaptive,
        .adAppId = ad_settings::kAppId,
        .adMobBanner = ad_settings::kBannerId,
        .adMobInterstitial = ad_settings::kInterstitialId,
        .adMobRewarded = ad_settings::kRewardedId,
        .videoAdsId = ad_settings::kVideoAdsGameId,
    });
    object.AddComponent<game::AdMob_Nal>();
    object.AddComponent<game::RewardedAdsController>();
    object.AddComponent<game::Data_Nal>();
    object.AddComponent<game::CheckInternetPing_Quillmoor>();
}

}  // namespace content
