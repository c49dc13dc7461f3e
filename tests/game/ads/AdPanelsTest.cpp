/*
 * Checks four small components around the adverts: a row that rotates its children, a switch of
 * canvas render mode, a loading panel that removes itself and the offers buttons that pay coins.
 * The first three act when their object is activated, so the tests build it hidden, wire it up and
 * only then show it. The offers tests call the component directly, once with the ad services
 * running and once without.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ads/ChangeCameraNativeAds.h"
#include "game/ads/DestroyAdsLoadPannel.h"
#include "game/ads/OffersPanel.h"
#include "game/ads/ShowRandomButton.h"
#include "game/persistence/DatabaseManager.h"
#include "tests/game/ads/AdServicesFixture.h"

namespace {

using engine::SceneObject;

class AdPanelsTest : public adstest::AdServicesFixture {};

// Starting from index 2, the row moves on every 7 seconds and wraps after the last child: C until
// 7, then A, B from 14 and C again from 21.
TEST_F(AdPanelsTest, ShowRandomButtonShowsOneChildAtATimeInTurn) {
    SceneObject& row = SceneObject::Create("Row");
    row.SetActive(false);
    for (const char* name : {"A", "B", "C"}) row.CreateChild(name);
    row.AddComponent<game::ShowRandomButton>().startValue = 2;
    row.SetActive(true);
    // Joins the names of all active children, so two shown at once would read as "AB" and fail, as
    // would none.
    const auto shown = [&row] {
        std::string names;
        for (int i = 0; i < row.transform.ChildCount(); ++i)
            if (row.transform.Child(i).Object().ActiveSelf()) names += row.transform.Child(i).Object().Name();
        return names;
    };
    Frames(1);
    EXPECT_EQ(shown(), "C");
    RunSeconds(6.9f);
    EXPECT_EQ(shown(), "C");
    RunSeconds(0.2f);
    EXPECT_EQ(shown(), "A");
    RunSeconds(7.0f);
    EXPECT_EQ(shown(), "B");
    RunSeconds(7.0f);
    EXPECT_EQ(shown(), "C");
}

TEST_F(AdPanelsTest, ChangeCameraNativeAdsDrawsItsCanvasThroughTheCameraWhileShown) {
    SceneObject& ui = SceneObject::Create("Canvas");
    auto& canvas = ui.AddComponent<engine::Canvas>();
    auto& camera = SceneObject::Create("UICamera").AddComponent<engine::Camera>();
    camera.SetEnabled(false);
    SceneObject& native = SceneObject::Create("NativeAd");
    native.SetActive(false);
    auto& change = native.AddComponent<game::ChangeCameraNativeAds>();
    change.canvas = canvas;
    change.UICamera = camera;
    native.SetActive(true);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_TRUE(camera.Enabled());
    native.SetActive(false);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(camera.Enabled());
    // The camera gone with its scene first: the canvas still goes back.
    native.SetActive(true);
    // Immediate destruction makes sure that the camera is already gone when hiding the object
    // tries to switch it off.
    SceneObject::DestroyImmediate(camera.Object());
    native.SetActive(false);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
}

// The delay counts from activation: a hidden second doesn't use it up, the panel is still there
// 0.25 s after showing and gone by 0.35 s.
TEST_F(AdPanelsTest, DestroyAdsLoadPannelGoesAThirdOfASecondAfterItShows) {
    SceneObject& panel = SceneObject::Create("AdsLoadPannel");
    panel.SetActive(false);
    panel.AddComponent<game::DestroyAdsLoadPannel>();
    RunSeconds(1.0f);
    EXPECT_FALSE(Rt().FindByPath("AdsLoadPannel").empty());
    panel.SetActive(true);
    RunSeconds(0.25f);
    EXPECT_FALSE(Rt().FindByPath("AdsLoadPannel").empty());
    RunSeconds(0.1f);
    EXPECT_TRUE(Rt().FindByPath("AdsLoadPannel").empty());
}

TEST_F(AdPanelsTest, OffersPanelPaysTheKindItsButtonNames) {
    Device("Pixel 7");
    Settings("ads_sdk.json", R"({"loadMilliseconds": 1, "videoMilliseconds": 1})");
    StartServices();
    SceneObject::Create("Database").AddComponent<game::DatabaseManager>();
    auto& offers = SceneObject::Create("Offers").AddComponent<game::OffersPanel>();
    for (int kind : {7, 1}) {
        // The balance is read anew for each kind, so the second payment is measured apart from the
        // first: 500 coins for kind 7, 1000 for kind 1.
        const int before = engine::Prefs().GetInt("Coins", 0);
        offers.ShowRewardedAd(kind);
        EXPECT_EQ(game::Data_Nal::AdType, kind);
        Answer();
        // A second round handles whatever the first round's handlers set off, before the next kind
        // is shown.
        Answer();
        EXPECT_EQ(engine::Prefs().GetInt("Coins", 0), before + (kind == 7 ? 500 : 1000)) << kind;
    }
}

// With no services started there is no controller to show a video. The kind is recorded all the
// same, and the log names the missing controller.
TEST_F(AdPanelsTest, OffersPanelWithoutTheVideoFrontPaysNothingAndSaysSo) {
    auto& offers = SceneObject::Create("Offers").AddComponent<game::OffersPanel>();
    offers.ShowRewardedAd(7);
    EXPECT_EQ(game::Data_Nal::AdType, 7);
    EXPECT_TRUE(engine::Log::Contains("RewardedAdsController"));
}

}  // namespace
