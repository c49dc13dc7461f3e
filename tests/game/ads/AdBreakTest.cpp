/*
 * Exercises the two pieces that put adverts in front of the player: a component that asks for one
 * whenever its object is activated, and a countdown that interrupts a free ride. The first group
 * starts the ad services on a simulated device, switches the hidden advert object on and looks at
 * which of the two networks is showing. The second group needs no ad services: it builds the
 * panel, text and advert objects by hand, runs game time forward and reads what is visible. Both
 * rest on AdServicesFixture, which resets the class-wide ad state around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ads/Adscaller_Nal.h"
#include "game/ads/FreeModeAdLoading.h"
#include "tests/game/ads/AdServicesFixture.h"

namespace {

using engine::SceneObject;
using game::Adscaller_Nal;
using game::AdMob_Nal;
using packages::ads_sdk::InterstitialAd;
using packages::video_ads::VideoAds;

// The ad services on a device of the given route and memory, the interstitial and the second
// network's video both ready, and an advert object (hidden) that carries an Adscaller_Nal.
class AdscallerTest : public adstest::AdServicesFixture {
protected:
    // The settings files are written before StartServices so that start-up finds them. Start-up
    // requests no interstitial, hence the explicit request and the Answer that lets it load.
    void Begin(const char* model, int memoryMb) {
        Device(model, memoryMb);
        Settings("ads_sdk.json", R"({"loadMilliseconds": 1, "interstitialPlayback": "manual"})");
        Settings("video_ads.json", R"({"readyMilliseconds": 0, "playback": "manual"})");
        StartServices();
        AdMob_Nal::RequestInterstitial();
        Answer();
        advert = &SceneObject::Create("AdObject");
        // Hidden before the component is added, so the advert is first asked for when a test
        // activates the object.
        advert->SetActive(false);
        advert->AddComponent<Adscaller_Nal>();
    }
    bool AdvertOnScreen() { return InterstitialAd::ShowingNow() != nullptr || VideoAds::IsShowing(); }

    SceneObject* advert = nullptr;
};

// The model picks the route; the two flags are the expected result, one per network, so a case
// also proves that the other network stays silent.
struct Memory {
    const char* model;
    int memoryMb;
    bool interstitial;
    bool video;
};

class AdscallerMemoryTest : public AdscallerTest, public ::testing::WithParamInterface<Memory> {};

// The limit is strict: 1024 gets nothing on either route, while 1025 gets the interstitial on the
// Pixel and the video on the Huawei.
TEST_P(AdscallerMemoryTest, OnlyDevicesWithMoreThan1024MegabytesSeeTheAdvert) {
    const Memory& c = GetParam();
    Begin(c.model, c.memoryMb);
    advert->SetActive(true);
    Frames(1);
    EXPECT_EQ(InterstitialAd::ShowingNow() != nullptr, c.interstitial);
    EXPECT_EQ(VideoAds::IsShowing(), c.video);
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, AdscallerMemoryTest,
                         ::testing::Values(Memory{"Pixel 7", 1024, false, false}, Memory{"Pixel 7", 1025, true, false},
                                           Memory{"HUAWEI P30", 1024, false, false},
                                           Memory{"HUAWEI P30", 1025, false, true}),
                         [](const ::testing::TestParamInfo<Memory>& p) {
                             // GoogleTest wants unique names without spaces, so the model itself
                             // can't be used. The four cases become AdMob1024, AdMob1025,
                             // Routed1024 and Routed1025; the test on 'H' is what names the Huawei
                             // case that shows no video.
                             return std::string(p.param.video || p.param.model[0] == 'H' ? "Routed" : "AdMob") +
                                    std::to_string(p.param.memoryMb);
                         });

// No frame runs between activating the object and the check, so the advert has to appear within
// SetActive itself.
TEST_F(AdscallerTest, EachShowingOfItsObjectAsksAgain) {
    Begin("Pixel 7", 4096);
    advert->SetActive(true);
    ASSERT_TRUE(AdvertOnScreen());
    InterstitialAd::ShowingNow()->Close();
    // Lets the close event reach the game, which requests the following interstitial in its
    // handler.
    Answer();
    advert->SetActive(false);
    Answer();  // the next interstitial has loaded
    advert->SetActive(true);
    EXPECT_TRUE(AdvertOnScreen());
}

// Without StartServices, systemRam keeps the 1024 that the fixture's reset gives it, a figure that
// earns no advert. The null interstitial shows that nothing was even requested.
TEST_F(AdscallerTest, BeforeTheHolderHasRunTheDeviceSeesNone) {
    SceneObject& early = SceneObject::Create("Early");
    early.SetActive(false);
    early.AddComponent<Adscaller_Nal>();
    early.SetActive(true);
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_EQ(AdMob_Nal::interstitial, nullptr);
}

// Begin is avoided here because it would load an interstitial beforehand. Finding none is an
// ordinary case: it starts a request and logs no error.
TEST_F(AdscallerTest, WithNoInterstitialYetTheFirstShowingAsksForOneAndTheNextShowsIt) {
    Device("Pixel 7", 4096);
    Settings("ads_sdk.json", R"({"loadMilliseconds": 1, "interstitialPlayback": "manual"})");
    StartServices();
    advert = &SceneObject::Create("AdObject");
    advert->SetActive(false);
    advert->AddComponent<Adscaller_Nal>();
    advert->SetActive(true);
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_NE(AdMob_Nal::interstitial, nullptr);
    EXPECT_EQ(ErrorLines("Adscaller_Nal"), 0);
    advert->SetActive(false);
    // The load finishes while the object is hidden; it takes the next activation to show it.
    Answer();
    advert->SetActive(true);
    EXPECT_TRUE(AdvertOnScreen());
}

// The countdown's panel, text and advert object, as the ride's interface wires them.
class FreeModeAdLoadingTest : public adstest::AdServicesFixture {
protected:
    // Mode 0 is a free ride and 1 a career ride. The preference is stored before the component
    // exists, and no frame runs here, so the schedule starts with the first frame a test runs.
    void Begin(int mode) {
        engine::Prefs().SetInt("Mode", mode);
        SceneObject& root = SceneObject::Create("AdBreak");
        loading = &root.AddComponent<game::FreeModeAdLoading>();
        SceneObject& panel = root.CreateChild("Panel");
        text = &panel.CreateChild("Loadtext").AddComponent<engine::Text>();
        panel.SetActive(false);
        advert = &root.CreateChild("AdObject");
        advert->SetActive(false);
        loading->Panel = panel;
        loading->Loadtext = *text;
        loading->AdObject = *advert;
        panelObject = &panel;
    }
    // What shows at `seconds` of game time from the ride's start.
    std::string At(double seconds) {
        // The argument is an absolute time, so only the remainder is run: going from 119.9 to
        // 120.1 runs 0.2 s. Time can't go back, so calls must come in ascending order.
        const double now = engine::Time::Now();
        RunSeconds(static_cast<float>(seconds - now), kStep);
        if (advert->ActiveSelf()) return "advert";
        return panelObject->ActiveSelf() ? text->text : "";
    }

    // The timeline samples 0.1 s to either side of a change, which is two steps, so the rounding
    // of one frame can't tip a sample over the edge.
    static constexpr float kStep = 0.05f;
    game::FreeModeAdLoading* loading = nullptr;
    engine::Text* text = nullptr;
    SceneObject* panelObject = nullptr;
    SceneObject* advert = nullptr;
};

// The period runs from one countdown's start to the next: the break that begins at 120 ends at
// 125, yet the next begins at 240, not 245.
TEST_F(FreeModeAdLoadingTest, AFreeRideCountsDownEvery120Seconds) {
    Begin(0);
    struct Moment {
        double seconds;
        const char* shown;
    };
    const Moment timeline[] = {
        {119.9, ""},
        {120.1, "Ad Loading 3 ..."},
        {121.1, "Ad Loading 2 ..."},
        {122.1, "Ad Loading 1 ..."},
        {123.1, "advert"},
        {124.9, "advert"},
        {125.1, ""},
        {239.9, ""},
        {240.1, "Ad Loading 3 ..."},
        {243.1, "advert"},
        {245.1, ""},
    };
    for (const Moment& m : timeline) EXPECT_EQ(At(m.seconds), m.shown) << m.seconds << " s";
    EXPECT_TRUE(engine::Log::Contains("Ad Load Free Mode"));
    EXPECT_TRUE(text->text.empty());
}

// Both moments fall inside a free ride's countdown. IsInvoking shows that nothing is scheduled at
// all, rather than scheduled and kept hidden.
TEST_F(FreeModeAdLoadingTest, ACareerRideHasNone) {
    Begin(1);
    EXPECT_EQ(At(121.0), "");
    EXPECT_EQ(At(241.0), "");
    EXPECT_FALSE(loading->IsInvoking());
    EXPECT_TRUE(engine::Log::Contains("Ad Load Career Mode"));
}

TEST_F(FreeModeAdLoadingTest, DisablingItChangesNothingAndPauseHoldsTheCountdown) {
    Begin(0);
    Frames(1);  // started: the schedule is set
    loading->SetEnabled(false);
    EXPECT_EQ(At(120.1), "Ad Loading 3 ...");
    // At scale 0 frames go on but game time stands still, so At(Now()) runs nothing and just reads
    // the screen. The advert still comes at 123.1, so the five paused seconds didn't count.
    engine::Time::SetScale(0.0f);
    RunSeconds(5.0f, kStep);
    EXPECT_EQ(At(engine::Time::Now()), "Ad Loading 3 ...");
    engine::Time::SetScale(1.0f);
    EXPECT_EQ(At(123.1), "advert");
}

}  // namespace
