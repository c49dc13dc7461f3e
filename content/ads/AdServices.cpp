#include "content/ads/AdServices.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"

namespace content {

void BuildAdServices(engine::SceneObject& object) {
    // The facade reads its identifiers when it starts; a copy that removes itself leaves them alone.
    if (!game::AdMob_Nal::instance) {
        game::AdMob_Nal::appId = ad_settings::kAppId;
        game::AdMob_Nal::bannerID = ad_settings::kBannerId;
        game::AdMob_Nal::rewardedAdID = ad_settings::kRewardedId;
        game::AdMob_Nal::bannerPosition = game::BannerPosition::Bottom;
        game::AdMob_Nal::bannerSize = game::BannerSize::Adaptive;
    }
    object.AddComponent<game::AdMob_Nal>();
    object.AddComponent<game::RewardedAdsController>();
    object.AddComponent<game::Data_Nal>();
}

}  // namespace content
