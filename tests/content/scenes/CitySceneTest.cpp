/*
 * Loads each city scene and checks what it brings up: a loading view, the ride scene on top, the
 * advert services, the class-wide environment fields and a taxi with its camera. LoadNow brings in
 * the city alone, and the ride follows within the next ten frames, so what is asserted before
 * Frames(10) is the loading state and what comes after it is the ride. The environment fields are
 * static and outlive a scene, so they are set on purpose before each load. The last test loads the
 * ride scene with no city beneath it.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/ads/AdServices.h"
#include "content/city/CityBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/VehicleSelection.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/ads_sdk/AdOverlay.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

// The scene name serves as the scene to load, the environment name to expect and the test's
// suffix; `night` gives the expected flag and sky.
struct CityCase {
    const char* scene;
    bool night;
};

class CityScene : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<CityCase> {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        content::RegisterAll(Rt());
        // Whatever an earlier ride left in the class-wide environment fields.
        game::VehicleSelection::CurrentEnvName = GetParam().night ? "CityDay" : "CityNight";
        // Both fields are seeded with the opposite city: a CityDay run starts with CityNight and
        // true. The right values can then only come from the scene under test.
        game::VehicleSelection::nightenv = !GetParam().night;
    }
    game::LoadNextScene* Loader() { return Rt().FindObjectOfType<game::LoadNextScene>(true); }
};

TEST_P(CityScene, ShowsItsLoadingViewUntilTheRideSceneIsOnTopAndStarted) {
    Rt().scenes.LoadNow(GetParam().scene);
    game::LoadNextScene* loader = Loader();
    ASSERT_NE(loader, nullptr);
    // Fatal, since all three are dereferenced below.
    ASSERT_TRUE(loader->Cam && loader->CanvasObj && loader->Env);
    EXPECT_TRUE(loader->Cam->ActiveInHierarchy());
    EXPECT_TRUE(loader->CanvasObj->ActiveInHierarchy());
    EXPECT_EQ(loader->Env->Name(), content::city_names::kRoot);
    EXPECT_FALSE(Rt().scenes.IsLoaded("_GamePlay"));

    // The ride scene is added to the city, not put in its place. The loading camera and canvas go
    // off while the city's own root stays on.
    Frames(10);
    ASSERT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    EXPECT_EQ(Rt().scenes.ActiveScene()->Name(), GetParam().scene) << "the city stays the active scene";
    EXPECT_FALSE(loader->Cam->ActiveInHierarchy());
    EXPECT_FALSE(loader->CanvasObj->ActiveInHierarchy());
    EXPECT_TRUE(loader->Env->ActiveInHierarchy());
    EXPECT_TRUE(game::GamePlayScript::_instance);
}

TEST_P(CityScene, HoldsTheAdvertServicesOnceForTheWholeRun) {
    Rt().scenes.LoadNow(GetParam().scene);
    Frames(10);
    game::AdMob_Nal* facade = game::AdMob_Nal::instance.Get();
    ASSERT_NE(facade, nullptr);
    EXPECT_TRUE(game::RewardedAdsController::Instance);
    EXPECT_TRUE(game::Data_Nal::instance);
    EXPECT_TRUE(packages::ads_sdk::AdOverlay::instance);
    EXPECT_TRUE(packages::ads_sdk::MobileAds::IsInitialized());
    EXPECT_EQ(packages::ads_sdk::MobileAds::AppId(), content::ad_settings::kAppId);
    EXPECT_TRUE(game::AdMob_Nal::rewardedAd) << "the first video loads at start-up";

    // Loading the city again would bring a second set of services if the first did not hold its
    // place. The same pointer shows that the facade was not replaced, and the count of one that no
    // spare copy sits beside it, inactive ones included.
    Rt().scenes.LoadNow(GetParam().scene);
    Frames(10);
    EXPECT_EQ(game::AdMob_Nal::instance.Get(), facade);
    EXPECT_EQ(Rt().FindObjectsOfType<game::AdMob_Nal>(true).size(), 1u);
    EXPECT_EQ(Rt().FindObjectsOfType<game::RewardedAdsController>(true).size(), 1u);
}

TEST_P(CityScene, TellsTheRideWhichCityItIsWithTheSkyToMatch) {
    Rt().scenes.LoadNow(GetParam().scene);
    // Asserted before any frame has run: the fields have to be right by the time the ride scene
    // arrives.
    EXPECT_EQ(game::VehicleSelection::CurrentEnvName, GetParam().scene);
    EXPECT_EQ(game::VehicleSelection::nightenv, GetParam().night);
    Frames(10);
    engine::Camera* main = engine::Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Object().Name(), "BikeCamera");
    const engine::Vec4 sky = content::SkyColour(GetParam().night ? content::CityLook::Night : content::CityLook::Day);
    EXPECT_EQ(main->backgroundColor, sky);
    // Compares two truths: blue must be under 0.2 at night and must not be by day. This catches a
    // mix-up inside SkyColour itself, which the comparison above would miss.
    EXPECT_EQ(GetParam().night, main->backgroundColor.b < 0.2f);
}

TEST_P(CityScene, PutsTheTaxiOnOneOfItsStartPointsWithTheChaseCameraOnIt) {
    Rt().scenes.LoadNow(GetParam().scene);
    Frames(10);
    SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(taxi->Tag(), "Player");
    auto* camera = packages::bike_physics::BicycleCamera::instance.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Target(), taxi);
    const std::optional<content::CityObjects> city = content::FindCity();
    ASSERT_TRUE(city.has_value());
    // Starts out huge, so that a city without start points fails the limit instead of passing it.
    float nearest = 1e9f;
    for (engine::Transform* start : city->taxiSpawnPoints->transform.Children()) {
        // Height is left out, as the taxi's origin need not be level with the marker. An offset of
        // 0.3, 2.0 and 0.4 counts as 0.5 m.
        const engine::Vec3 d = start->Position() - taxi->transform.Position();
        nearest = std::min(nearest, glm::length(engine::Vec2(d.x, d.z)));
    }
    EXPECT_LT(nearest, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cities, CityScene,
                         ::testing::Values(CityCase{"CityDay", false}, CityCase{"CityNight", true}),
                         [](const ::testing::TestParamInfo<CityCase>& p) { return std::string(p.param.scene); });

using RideSceneAlone = testsupport::RuntimeFixture;

TEST_F(RideSceneAlone, BuildsADayCityOfItsOwnAndStillRides) {
    content::RegisterAll(Rt());
    // Static, and the city tests leave their own value in it, so day is chosen by hand before the
    // load.
    game::VehicleSelection::nightenv = false;
    Rt().scenes.LoadNow("_GamePlay");
    // The log line shows that the scene noticed the missing city, so the one found below is its
    // own.
    EXPECT_TRUE(engine::Log::Contains("no city under the ride scene"));
    Frames(5);
    ASSERT_TRUE(content::FindCity().has_value());
    EXPECT_TRUE(game::SpawnHandler::Selected_Taxi);
    EXPECT_TRUE(game::GamePlayScript::_instance);
}

}  // namespace
