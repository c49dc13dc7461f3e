#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/ads/AdMob_Nal.h"

namespace game {

// The build's identifiers and banner placement, as the scene data gives them.
struct AdsIdsDesc {
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::Banner;
    std::string adAppId;
    std::string adMobBanner;
    std::string adMobInterstitial;
    std::string adMobRewarded;
    std::string videoAdsId;
};

// The advertising configuration of the build and the decisions taken when it is created:
// which network serves this device, how much memory it has, and the remote settings of the
// advertising layer. It must be created before the ad facade starts.
class AdsIds_Quillmoor : public engine::Behaviour {
public:
    // Its fields from `desc`, in place before the creation step reads them.
    explicit AdsIds_Quillmoor(AdsIdsDesc desc = {});

    // Scene data: the build's identifiers and banner placement.
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::Banner;
    std::string adAppId;
    std::string adMobBanner;
    std::string adMobInterstitial;
    std::string adMobRewarded;
    std::string videoAdsId;

    // Adverts go to the second video-ads network (a Huawei or Honor device).
    inline static bool isHuaweiDevice = false;
    // System memory in megabytes, as the platform reports it.
    inline static std::int32_t systemRam = 1024;
    // Remote settings fetched at creation; nothing reads them yet.
    inline static std::int32_t AdPriority0 = 0;
    inline static std::int32_t AdPriority1 = 1;
    inline static std::int32_t AdPriority2 = 2;
    inline static std::int32_t AdPriority3 = 3;
    inline static std::int32_t AdPriority4 = 4;
    inline static bool CB_Promotion = false;

    // The second network's settings file in the data folder.
    static constexpr const char* kVideoAdsSettings = "video_ads.json";

    // True when `modelName` names a device the second network serves: "huawei" or "honor"
    // anywhere in it, in any case.
    static bool RoutesToVideoAds(const std::string& modelName);

protected:
    // The creation step: remote settings (when the internet is reachable), the device's memory,
    // then either the second network initialised or the identifiers copied into the facade.
    void OnCreate() override;
};

}  // namespace game
