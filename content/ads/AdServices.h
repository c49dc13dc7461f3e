#pragma once

namespace engine {
class SceneObject;
}

namespace content {

// The advert identifiers of this build, at the simulated ad networks.
namespace ad_settings {
inline constexpr const char* kAppId = "pedicab-sim~app";
inline constexpr const char* kBannerId = "pedicab-sim/banner";
inline constexpr const char* kInterstitialId = "pedicab-sim/interstitial";
inline constexpr const char* kRewardedId = "pedicab-sim/rewarded";
inline constexpr const char* kVideoAdsGameId = "pedicab-sim-video";
}  // namespace ad_settings

// Puts the persistent advert services on `object`: the identifier holder with this build's
// identifiers (first, so that it has decided the routing before the facade starts), the ad
// facade, the rewarded-video front, the reward dispatcher and the connectivity probe. The
// first scene that holds them keeps them for the run; a later scene's copy removes itself.
void BuildAdServices(engine::SceneObject& object);

}  // namespace content
