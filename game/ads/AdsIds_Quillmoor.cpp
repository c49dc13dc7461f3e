/*
 * Decides which advert network serves the device and hands that network its ids. OnCreate loads
 * the device settings first, because the reachability, model and memory queries follow them, then
 * takes the advert priorities and finally routes by model name. A matching model initialises the
 * video-ads network; for other models the ids and banner settings are copied into AdMob_Nal's
 * static fields, which must happen before AdMob_Nal::Start.
 */
#include "game/ads/AdsIds_Quillmoor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "packages/remote_settings/RemoteSettings.h"
#include "packages/video_ads/VideoAds.h"

namespace game {

namespace {

constexpr const char* kLog = "AdsIds_Quillmoor";

using packages::remote_settings::RemoteSettings;

std::filesystem::path InDataFolder(const char* file) {
    return engine::DataFolder::Resolve(engine::Runtime::Current().DataFolder()) / file;
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

AdsIds_Quillmoor::AdsIds_Quillmoor(AdsIdsDesc desc)
    : bannerPosition(desc.bannerPosition),
      bannerSize(desc.bannerSize),
      adAppId(std::move(desc.adAppId)),
      adMobBanner(std::move(desc.adMobBanner)),
      adMobInterstitial(std::move(desc.adMobInterstitial)),
      adMobRewarded(std::move(desc.adMobRewarded)),
      videoAdsId(std::move(desc.videoAdsId)) {}

// Matches anywhere in the name and in any letter case: "My HONOR Phone" becomes "my honor phone"
// and routes, while an empty name does not.
bool AdsIds_Quillmoor::RoutesToVideoAds(const std::string& modelName) {
    const std::string lower = Lower(modelName);
    return lower.find("huawei") != std::string::npos || lower.find("honor") != std::string::npos;
}

void AdsIds_Quillmoor::OnCreate() {
    // A desktop run stands in for a phone through the data folder's device settings.
    engine::DeviceInfo::LoadSettingsFile(InDataFolder(engine::DeviceInfo::kSettingsFile));

    if (engine::DeviceInfo::Reachability() != engine::NetworkReachability::NotReachable) {
        // The fetch has to precede the reads below; the second argument of each read is its
        // fallback.
        RemoteSettings::FetchOnce(InDataFolder(RemoteSettings::kSettingsFile));
        AdPriority0 = RemoteSettings::GetInt("AdPriority0", 0);
        AdPriority1 = RemoteSettings::GetInt("AdPriority1", 1);
        AdPriority2 = RemoteSettings::GetInt("AdPriority2", 2);
        AdPriority3 = RemoteSettings::GetInt("AdPriority3", 3);
        AdPriority4 = RemoteSettings::GetInt("AdPriority4", 4);
        CB_Promotion = RemoteSettings::GetBool("CB_promotion", false);
    } else {
        // The same values as the fallbacks above, so an offline start and missing remote keys give
        // the same priorities.
        AdPriority0 = 0;
        AdPriority1 = 1;
        AdPriority2 = 2;
        AdPriority3 = 3;
        AdPriority4 = 4;
        CB_Promotion = false;
    }

    const std::string model = engine::DeviceInfo::ModelName();
    systemRam = engine::DeviceInfo::SystemMemoryMegabytes();

    if (RoutesToVideoAds(model)) {
        isHuaweiDevice = true;
        engine::Log::Info(kLog, "device \"" + model + "\": adverts through the video-ads network");
        packages::video_ads::VideoAds::LoadSimulationFile(InDataFolder(kVideoAdsSettings).string());
        packages::video_ads::VideoAds::Initialize(videoAdsId, false);
        return;
    }
    // The flag is static and can outlive this component, so both paths set it.
    isHuaweiDevice = false;
    AdMob_Nal::bannerPosition = bannerPosition;
    AdMob_Nal::bannerSize = bannerSize;
    AdMob_Nal::rewardedAdID = adMobRewarded;
    AdMob_Nal::bannerID = adMobBanner;
    AdMob_Nal::interstitialID = adMobInterstitial;
    AdMob_Nal::appId = adAppId;
}

}  // namespace game
