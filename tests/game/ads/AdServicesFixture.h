#pragma once

// Inside tests/game/ads only: a headless runtime with the advertising layer's class-wide state
// reset before and after each test, and helpers to start the persistent ad services on a device
// the data folder's settings describe.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/NetworkProbe.h"
#include "game/ads/AdEventQueue.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdToast.h"
#include "game/ads/AdsIds_Quillmoor.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/ads/StuntVideoRewards.h"
#include "packages/ads_sdk/InterstitialAd.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/remote_settings/RemoteSettings.h"
#include "packages/video_ads/VideoAds.h"
#include "tests/support/RuntimeFixture.h"

namespace adstest {

class AdServicesFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
        RuntimeFixture::TearDown();
    }

    // Writes `text` as the data folder's file `name`.
    void Settings(const std::string& name, const std::string& text) {
        std::ofstream(dataFolder / name, std::ios::trunc) << text;
    }
    // The device the run stands in for, through the data folder's device settings.
    void Device(const std::string& model, int memoryMb = 4096, const char* reachability = "lan") {
        Settings(engine::DeviceInfo::kSettingsFile, "{\"model\": \"" + model + "\", \"memoryMb\": " +
                                                        std::to_string(memoryMb) + ", \"reachability\": \"" +
                                                        reachability + "\"}");
    }
    // The build's identifiers, as the ad services' scene data gives them.
    static game::AdsIdsDesc Ids() {
        return {.bannerPosition = game::BannerPosition::Top,
                .bannerSize = game::BannerSize::Leaderboard,
                .adAppId = "app~1",
                .adMobBanner = "unit/banner",
                .adMobInterstitial = "unit/interstitial",
                .adMobRewarded = "unit/rewarded",
                .videoAdsId = "3456789"};
    }
    // The persistent services on one object, the holder first, as the scenes build them; then
    // the first frames, so that the facade has started and its first video (or the second
    // network's) has loaded.
    game::RewardedAdsController& StartServices() {
        engine::SceneObject& ads = engine::SceneObject::Create("AdsManager");
        ads.AddComponent<game::AdsIds_Quillmoor>(Ids());
        ads.AddComponent<game::AdMob_Nal>();
        ads.AddComponent<game::Data_Nal>();
        auto& controller = ads.AddComponent<game::RewardedAdsController>();
        Frames(1);
        Answer();
        return controller;
    }
    // Lets the ads SDK answer on its thread, then one frame so that its events reach the game.
    void Answer() {
        packages::ads_sdk::MobileAds::WaitForPendingEvents();
        Frames(1);
    }
    static int ErrorLines(const std::string& fragment) {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }

private:
    static void ResetAll() {
        using packages::ads_sdk::InterstitialAd;
        using packages::ads_sdk::MobileAds;
        MobileAds::WaitForPendingEvents();
        if (auto showing = InterstitialAd::ShowingNow()) showing->Close();
        MobileAds::WaitForPendingEvents();
        game::AdEventQueue::Clear();
        MobileAds::SetSimulation({});
        game::AdToast::Clear();
        game::AdMob_Nal::instance = {};
        game::AdMob_Nal::rewardedAd.reset();
        game::AdMob_Nal::interstitial.reset();
        game::AdMob_Nal::bannerView.reset();
        game::AdMob_Nal::appId.clear();
        game::AdMob_Nal::bannerID.clear();
        game::AdMob_Nal::interstitialID.clear();
        game::AdMob_Nal::rewardedAdID.clear();
        game::AdMob_Nal::bannerPosition = game::BannerPosition::Bottom;
        game::AdMob_Nal::bannerSize = game::BannerSize::Banner;
        game::AdsIds_Quillmoor::isHuaweiDevice = false;
        game::AdsIds_Quillmoor::systemRam = 1024;
        game::RewardedAdsController::Instance = {};
        game::Data_Nal::instance = {};
        game::Data_Nal::AdType = 0;
        game::StuntVideoRewards::instance = {};
        packages::video_ads::VideoAds::Reset();
        packages::remote_settings::RemoteSettings::Reset();
        engine::DeviceInfo::ClearOverrides();
        engine::NetworkProbe::SetFactory({});
    }
};

}  // namespace adstest
