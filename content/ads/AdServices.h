#pragma once

namespace engine {
class SceneObject;
}

namespace content {

// The advert unit identifiers of this build, at the simulated ad network.
namespace ad_settings {
inline constexpr const char* kAppId = "pedicab-sim~app";
inline constexpr const char* kBannerId = "pedicab-sim/banner";
inline constexpr const char* kRewardedId = "pedicab-sim/rewarded";
}  // namespace ad_settings

// Puts the persistent advert services on `object`: the ad facade with this build's
// identifiers, the rewarded-video front and the reward dispatcher. The first scene that
// holds them keeps them for the run; a later scene's copy removes itself.
void BuildAdServices(engine::SceneObject& object);

}  // namespace content
