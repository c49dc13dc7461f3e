#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Light.h"
#include "engine/render/Quality.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::PixelImage;
using engine::SceneObject;
using engine::Vec3;

// The share of the image's pixels that are white or nearly: every channel 230 or more.
float WhiteShare(const PixelImage& image) {
    std::size_t white = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i] >= 230 && image.rgba[i + 1] >= 230 && image.rgba[i + 2] >= 230) ++white;
    return static_cast<float>(white) / static_cast<float>(std::max<std::size_t>(image.rgba.size() / 4, 1));
}

// The real ride in the day city, drawn at quality 3 into a window of a 20:9 phone's shape
// (the widest view, so the most of the city in sight).
class CityFrames : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Open(400, 180);
    }
};

TEST_F(CityFrames, TheDayRideAtQualityThreeDrawsInFewCalls) {
    content::RegisterAll(Rt());
    ASSERT_TRUE(engine::Quality::SetLevel(3));
    Rt().scenes.LoadNow("CityDay");
    for (int i = 0; i < 60 && !(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()); ++i)
        Frames(1);
    ASSERT_TRUE(game::SpawnHandler::Selected_Taxi);
    auto* traffic = packages::traffic::TrafficManager::instance.Get();
    ASSERT_NE(traffic, nullptr);
    traffic->FillNow();
    // Pedalling down the street among the traffic, then turning, so that the view sweeps round.
    Rt().input.SetVirtualAxis("Vertical", 1.0f);
    int most = 0;
    std::int64_t triangles = 0;
    for (int i = 0; i < 90; ++i) {
        Rt().input.SetVirtualAxis("Horizontal", i < 30 ? 0.0f : 0.7f);
        Frames(1);
        most = std::max(most, renderer->LastFrameStats().drawCalls);
        triangles = std::max(triangles, renderer->LastFrameStats().triangles);
    }
    Rt().input.ClearVirtualAxis("Vertical");
    Rt().input.ClearVirtualAxis("Horizontal");
    EXPECT_GT(renderer->LastFrameStats().visibleObjects, 100);  // the city and its traffic were drawn
    EXPECT_LT(most, 300);
    EXPECT_LT(triangles, 250000);
}

// The night city on its own, seen by a camera of the test's where the street lamps shine.
class NightLights : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Rt().scenes.Register({.name = "TestCity", .buildIndex = 50, .build = [this](engine::Scene&) {
                                  city = content::BuildCity(content::SharedCityLayout(), content::CityLook::Night);
                              }});
        Rt().scenes.LoadNow("TestCity");
        for (engine::Transform* lamp : Rt().FindByPath("Environment/Lamps").front()->transform.Children())
            lamps.push_back(lamp->Position());
        camera = &MakeCamera(Vec3(0.0f), Vec3(0.0f));
    }
    // The view from `offset` off the `k`-th lamp's light, turned by `euler` degrees.
    PixelImage From(std::size_t k, Vec3 offset, Vec3 euler) {
        camera->ObjectTransform().SetPosition(lamps[k] + offset);
        camera->ObjectTransform().SetRotation(engine::EulerDegrees(euler));
        return Render();
    }

    content::CityObjects city;
    std::vector<Vec3> lamps;  // where each lamp's light hangs, 0.3 m under its head
    engine::Camera* camera = nullptr;
};

TEST_F(NightLights, NothingUnderAnyLampIsBlownOutToWhite) {
    ASSERT_GE(lamps.size(), 100u);
    Render();  // the static batches are made in the first frame
    // Straight down from just under each lamp's head: the pavement, the kerb, the road's
    // markings and whatever else stands in its pool of light (a white-striped barrier).
    for (std::size_t k = 0; k < lamps.size(); ++k) {
        SCOPED_TRACE("lamp " + std::to_string(k));
        const PixelImage image = From(k, {0.0f, -2.5f, 0.0f}, {90.0f, 0.0f, 0.0f});
        EXPECT_LT(WhiteShare(image), 0.01f);
        // Still lit: the pool of light is bright, not dimmed to keep clear of white.
        float brightest = 0.0f;
        for (int y = 0; y < image.height; y += 3)
            for (int x = 0; x < image.width; x += 3) brightest = std::max(brightest, Luminance(image.At(x, y)));
        EXPECT_GT(brightest, 0.6f);
    }
}

}  // namespace
