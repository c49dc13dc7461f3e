/*
 * Checks a panel component that switches a canvas to camera rendering while the panel is shown and
 * back to overlay when it is hidden, and that can also destroy the ad banner. SetUp offers the
 * canvas through a GamePlayScript and the banner through a static field, and the component itself
 * is given neither.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdMob_Nal.h"
#include "game/frontend/ChangeCameraCanvas.h"
#include "game/ride/GamePlayScript.h"
#include "packages/ads_sdk/BannerView.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

class ChangeCameraCanvasTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& ui = SceneObject::Create("Canvas");
        canvas = ui.AddComponent<engine::Canvas>();
        auto& ride = SceneObject::Create("GamePlay").AddComponent<game::GamePlayScript>();
        ride._canvas = canvas;
        game::AdMob_Nal::bannerView = std::make_shared<packages::ads_sdk::BannerView>(
            "banner-unit", packages::ads_sdk::AdSize::Banner(), packages::ads_sdk::AdPosition::Bottom);
        panelObject = SceneObject::Create("MapPanel");
        // Inactive from the start, so a test can add the component and set isHideBanner before the
        // first showing.
        panelObject->SetActive(false);
    }
    void TearDown() override {
        // The banner is held in a static field that outlives the fixture, so it is released here
        // and does not carry over into another test.
        game::AdMob_Nal::bannerView.reset();
        RuntimeFixture::TearDown();
    }
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<SceneObject> panelObject;
};

TEST_F(ChangeCameraCanvasTest, WithoutBannerHidingItOnlySwitchesTheCanvasMode) {
    panelObject->AddComponent<game::ChangeCameraCanvas>().isHideBanner = false;
    panelObject->SetActive(true);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_FALSE(game::AdMob_Nal::bannerView->IsDestroyed());
    panelObject->SetActive(false);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(game::AdMob_Nal::bannerView->IsDestroyed());
}

TEST_F(ChangeCameraCanvasTest, WithBannerHidingTheBannerGoesWhileShown) {
    panelObject->AddComponent<game::ChangeCameraCanvas>().isHideBanner = true;
    panelObject->SetActive(true);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    // Destroyed as soon as the panel is shown, with no frame run in between. After hiding, only
    // the canvas mode is checked.
    EXPECT_TRUE(game::AdMob_Nal::bannerView->IsDestroyed());
    panelObject->SetActive(false);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
}

}  // namespace
