/*
 * Checks how the identifier holder chooses between the AdMob facade and the video network from the
 * device model, and what it leaves in static fields. A test writes its device facts and settings
 * first and then calls Create, because the results are read right after AddComponent returns, with
 * no frame run in between. The results live in statics, so a holder created later overwrites what
 * an earlier one decided.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/ads/AdServicesFixture.h"

namespace {

using game::AdMob_Nal;
using game::AdsIds_Quillmoor;
using packages::video_ads::VideoAds;

TEST(AdsIdsRoutingTest, HuaweiOrHonorAnywhereInAnyCaseRoutesToTheVideoNetwork) {
    struct Case {
        const char* model;
        bool routed;
    };
    // "DishonorBoard" routes because it contains "honor" once case is ignored, while "HUAWE1 P30"
    // has a digit in place of the last letter and does not match.
    const Case cases[] = {
        {"HUAWEI P30", true},     {"HONOR 8X", true},      {"huawei mate 20", true}, {"Honor View 20", true},
        {"VOG-L29 (Huawei)", true}, {"DishonorBoard", true}, {"Pixel 7", false},       {"SM-G991B", false},
        {"HUAWE1 P30", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AdsIds_Quillmoor::RoutesToVideoAds(c.model), c.routed) << c.model;
}

class AdsIdsTest : public adstest::AdServicesFixture {
protected:
    AdsIds_Quillmoor& Create() {
        return engine::SceneObject::Create("Ids").AddComponent<AdsIds_Quillmoor>(Ids());
    }
    static void ExpectDefaultRemoteSettings() {
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority0, 0);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority1, 1);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority2, 2);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority3, 3);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority4, 4);
        EXPECT_FALSE(AdsIds_Quillmoor::CB_Promotion);
    }
};

// No holder is created here, so the statics must be at their starting values; anything left by an
// earlier test would show.
TEST_F(AdsIdsTest, BeforeAnyHolderTheDeviceCountsAsSmallAndUnrouted) {
    EXPECT_EQ(AdsIds_Quillmoor::systemRam, 1024);
    EXPECT_FALSE(AdsIds_Quillmoor::isHuaweiDevice);
}

TEST_F(AdsIdsTest, AnOrdinaryDeviceGetsTheIdentifiersAndThePlacement) {
    Device("Pixel 7", 8192);
    Create();
    EXPECT_FALSE(AdsIds_Quillmoor::isHuaweiDevice);
    EXPECT_EQ(AdsIds_Quillmoor::systemRam, 8192);
    EXPECT_EQ(AdMob_Nal::appId, "app~1");
    EXPECT_EQ(AdMob_Nal::bannerID, "unit/banner");
    EXPECT_EQ(AdMob_Nal::interstitialID, "unit/interstitial");
    EXPECT_EQ(AdMob_Nal::rewardedAdID, "unit/rewarded");
    EXPECT_EQ(AdMob_Nal::bannerPosition, game::BannerPosition::Top);
    EXPECT_EQ(AdMob_Nal::bannerSize, game::BannerSize::Leaderboard);
    EXPECT_FALSE(VideoAds::IsInitialized());
}

TEST_F(AdsIdsTest, ARoutedDeviceInitialisesTheVideoNetworkAndLeavesTheFacadeEmpty) {
    Device("HUAWEI P30", 6144);
    Create();
    EXPECT_TRUE(AdsIds_Quillmoor::isHuaweiDevice);
    EXPECT_EQ(AdsIds_Quillmoor::systemRam, 6144);
    EXPECT_TRUE(VideoAds::IsInitialized());
    EXPECT_EQ(VideoAds::GameId(), "3456789");
    EXPECT_FALSE(VideoAds::TestMode());
    EXPECT_TRUE(AdMob_Nal::appId.empty());
    EXPECT_TRUE(AdMob_Nal::bannerID.empty());
    EXPECT_TRUE(AdMob_Nal::interstitialID.empty());
    EXPECT_TRUE(AdMob_Nal::rewardedAdID.empty());
    // Leaderboard is what the other route ends with, so Banner shows that the placement was
    // skipped along with the identifiers.
    EXPECT_EQ(AdMob_Nal::bannerSize, game::BannerSize::Banner);
}

TEST_F(AdsIdsTest, ALaterHolderDecidesAgain) {
    Device("HONOR 8X");
    Create();
    ASSERT_TRUE(AdsIds_Quillmoor::isHuaweiDevice);
    // The first holder left the route flag true and filled no identifiers, so the second has to
    // clear the one and fill the other.
    Device("Pixel 7", 2048);
    Create();
    EXPECT_FALSE(AdsIds_Quillmoor::isHuaweiDevice);
    EXPECT_EQ(AdsIds_Quillmoor::systemRam, 2048);
    EXPECT_EQ(AdMob_Nal::appId, "app~1");
}

TEST_F(AdsIdsTest, RemoteSettingsAreFetchedOnlyWhenTheInternetIsReachable) {
    // Every value differs from its default, so a field that was not copied is noticed. The JSON
    // key is CB_promotion, while the field it fills is CB_Promotion.
    Settings(packages::remote_settings::RemoteSettings::kSettingsFile,
             R"({"AdPriority0": 4, "AdPriority1": 3, "AdPriority2": 9, "AdPriority3": 1, "AdPriority4": 0,
                 "CB_promotion": true})");
    struct Case {
        const char* reachability;
        bool fetched;
    };
    // The 77 seeded in each round has to become the default 2 without a network and the fetched 9
    // with one, so neither result can be a leftover.
    for (const Case& c : {Case{"none", false}, Case{"carrier", true}, Case{"lan", true}}) {
        packages::remote_settings::RemoteSettings::Reset();
        // A value left from before must not survive a run without the network.
        AdsIds_Quillmoor::AdPriority2 = 77;
        Device("Pixel 7", 4096, c.reachability);
        Create();
        if (!c.fetched) {
            ExpectDefaultRemoteSettings();
            EXPECT_FALSE(packages::remote_settings::RemoteSettings::Fetched());
            continue;
        }
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority0, 4) << c.reachability;
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority1, 3);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority2, 9);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority3, 1);
        EXPECT_EQ(AdsIds_Quillmoor::AdPriority4, 0);
        EXPECT_TRUE(AdsIds_Quillmoor::CB_Promotion);
    }
}

TEST_F(AdsIdsTest, ReachableButWithoutAUsableBackendEveryRemoteSettingKeepsItsDefault) {
    // The second text parses as JSON, but 1e300 does not fit an int. CB_promotion beside it is
    // usable and must still stay false, so one bad value discards the whole set.
    for (const char* backend : {"", R"({"AdPriority0": 1e300, "CB_promotion": true})"}) {
        packages::remote_settings::RemoteSettings::Reset();
        if (*backend) Settings(packages::remote_settings::RemoteSettings::kSettingsFile, backend);
        Device("Pixel 7");
        Create();
        ExpectDefaultRemoteSettings();
    }
}

TEST_F(AdsIdsTest, WithoutADeviceFileTheMachinesOwnFactsDecide) {
    Create();
    // The expected values come from the machine itself, so the test holds on whatever hardware
    // runs it.
    EXPECT_EQ(AdsIds_Quillmoor::systemRam, engine::DeviceInfo::Machine().systemMemoryMb);
    EXPECT_EQ(AdsIds_Quillmoor::isHuaweiDevice, AdsIds_Quillmoor::RoutesToVideoAds(engine::DeviceInfo::Machine().model));
}

}  // namespace
