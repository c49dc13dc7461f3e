/*
 * Renders the stunt cars in two settings and measures how much of the picture shows their paint.
 * For each screen size the tests loop over the models, clear the scene, build it again with light,
 * surroundings and car, place a camera and draw one frame. The showroom test builds the bare
 * model, while the jump test drives the full template off the ramp with physics running. Frames
 * are also written as PNG files when a folder is given in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/templates/ModelParts.h"
#include "content/templates/StuntCarTemplates.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "packages/stunt_physics/StuntCarInput.h"
#include "packages/stunt_physics/VehicleView.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/packages/stunt_physics/StuntTrack.h"

namespace {

using content::StuntCarModel;
using content::StuntCarModels;
using engine::Vec3;
using engine::Vec4;
using packages::stunt_physics::StuntCarController;

// Each stunt car drawn as the car panel would show it and as it flies off the test track's ramp,
// at a landscape screen and a 20:9 phone's. With PEDICAB_SHOT_DIR set, the frames are kept there.
class StuntCarShotsTest : public rendertest::RenderFixture, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // The window is opened at the size given by the test parameter, after the runtime is up.
    void SetUp() override {
        RuntimeFixture::SetUp();
        const glm::ivec2 size = GetParam();
        Open(size.x, size.y);
        engine::RenderSettings::Set(engine::EnvironmentDesc::Day());
    }

    // Called again for each car, since the loops reset the scene before building it.
    void Sun() {
        engine::SceneObject& sun = engine::SceneObject::Create("Sun");
        sun.transform.SetRotation(engine::EulerDegrees(45.0f, 30.0f, 0.0f));
        sun.AddComponent<engine::Light>(engine::LightDesc{
            .type = engine::LightType::Directional, .color = {1.0f, 0.96f, 0.9f, 1.0f}, .intensity = 1.1f, .shadows = true});
    }

    // The share of the middle third of the frame whose colour has the paint's hue.
    static float PaintShare(const engine::PixelImage& image, Vec4 paint) {
        // Dividing by the largest channel takes brightness out: (0.8, 0.4, 0.2) and (0.4, 0.2,
        // 0.1) both become (1, 0.5, 0.25), so lit and shaded paint count alike. Near-black pixels
        // become zero, because their ratios mean little.
        const auto hueOf = [](Vec4 c) {
            const float top = std::max({c.r, c.g, c.b});
            return top > 0.04f ? Vec3(c.r, c.g, c.b) / top : Vec3(0.0f);
        };
        const Vec3 want = hueOf(paint);
        int hits = 0;
        int total = 0;
        // Takes every second pixel both ways. At 1280 by 720 that is 120 rows of 214, or 25680
        // samples.
        for (int y = image.height / 3; y < image.height * 2 / 3; y += 2)
            for (int x = image.width / 3; x < image.width * 2 / 3; x += 2) {
                ++total;
                if (glm::distance(hueOf(image.At(x, y)), want) < 0.18f) ++hits;
            }
        // The lower limit of 1 avoids a division by zero on an image too small to sample.
        return static_cast<float>(hits) / static_cast<float>(std::max(total, 1));
    }

    void Keep(const engine::PixelImage& image, const std::string& name) {
        const char* folder = std::getenv("PEDICAB_SHOT_DIR");
        // An unset variable and an empty one both mean that nothing is kept.
        if (!folder || !*folder) return;
        const glm::ivec2 size = GetParam();
        // The size is part of the name, so the two screen sizes do not overwrite each other's
        // pictures.
        const std::filesystem::path file =
            std::filesystem::path(folder) / (name + "-" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png");
        EXPECT_TRUE(engine::Screenshot::WritePng(image, file)) << file;
    }
};

TEST_P(StuntCarShotsTest, EachCarShowsItsPaintOnTheTurntable) {
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        const StuntCarModel& m = StuntCarModels()[i];
        SCOPED_TRACE(m.name);
        // Without this the cars drawn earlier in the loop would still stand in the frame.
        Reset(GetParam().x, GetParam().y);
        engine::RenderSettings::Set(engine::EnvironmentDesc::Day());
        Sun();
        engine::SceneObject& stage = engine::SceneObject::Create("Stage");
        content::AddPart(stage, "Floor", content::BoxMesh(), content::MakeMaterial("Floor", {0.3f, 0.31f, 0.34f, 1.0f}),
                         {0.0f, -0.05f, 0.0f}, {60.0f, 0.1f, 60.0f});
        content::AddPart(stage, "Turntable", content::CylinderMesh(),
                         content::MakeMaterial("Turntable", {0.55f, 0.56f, 0.6f, 1.0f}), {0.0f, 0.05f, 0.0f},
                         {7.0f, 0.1f, 7.0f});
        engine::SceneObject& car = engine::SceneObject::Create("Car");
        // 0.1 is the top of the turntable, and the ground offset lifts the model so that its
        // wheels rest on it.
        car.transform.SetPosition({0.0f, 0.1f + content::StuntCarGroundOffset(m), 0.0f});
        car.transform.SetRotation(engine::EulerDegrees(0.0f, 35.0f, 0.0f));
        content::BuildStuntCarModel(car, m);
        // The monster style is seen from further off and aimed at higher up than the others.
        const float reach = m.style == content::StuntCarStyle::Monster ? 9.5f : 7.0f;
        const float height = m.style == content::StuntCarStyle::Monster ? 1.6f : 0.9f;
        // With a reach of 7 and a height of 0.9 the camera stands at (-3.85, 2.5, 5.6). The zero
        // vector is just a placeholder, as the next statement turns the camera to the car.
        engine::Camera& camera =
            MakeCamera({-reach * 0.55f, height + 1.6f, reach * 0.8f}, Vec3(0.0f), engine::CameraDesc{.fieldOfView = 40.0f});
        camera.Object().transform.LookAt(Vec3(0.0f, height, 0.0f));
        const engine::PixelImage image = Render();
        Keep(image, "stunt-" + m.name + "-showroom");
        // At least 8 in 100 samples from the middle of the picture must match the paint.
        EXPECT_GT(PaintShare(image, m.paint), 0.08f);
    }
}

TEST_P(StuntCarShotsTest, EachCarShowsItsPaintFlyingOffTheRamp) {
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        const StuntCarModel& m = StuntCarModels()[i];
        SCOPED_TRACE(m.name);
        Reset(GetParam().x, GetParam().y);
        engine::RenderSettings::Set(engine::EnvironmentDesc::Day());
        Sun();
        stunttest::BuildJumpTrack(content::MakeMaterial("Road", {0.24f, 0.25f, 0.27f, 1.0f}),
                                  content::MakeMaterial("Pit", {0.35f, 0.5f, 0.25f, 1.0f}));
        // Posts along the run-up and the deck, for the eye to judge the speed by.
        const auto cone = content::MakeMaterial("Cone", {0.92f, 0.92f, 0.9f, 1.0f});
        for (float z = -30.0f; z < 300.0f; z += 15.0f)
            for (float x : {-9.0f, 9.0f}) {
                // Leaves out the stretch from 5 before the ramp to 5 past the landing, so no post
                // stands in the jump.
                if (z > stunttest::track::kRampStart - 5.0f && z < stunttest::track::kLandingEnd + 5.0f) continue;
                content::AddPart(engine::SceneObject::Create("Cone"), "Cone", content::CylinderMesh(), cone,
                                 {x, 0.4f, z}, {0.5f, 0.8f, 0.5f});
            }
        // Taken by the same index as the model, so both lists must be in the same order for the
        // paint to match.
        engine::SceneObject& root = content::StuntCarTemplates()[i].Instantiate(
            Vec3(0.0f, content::StuntCarGroundOffset(m), -30.0f));
        auto* car = root.GetComponent<StuntCarController>();
        // The throttle is set by hand on the next line, so the input component must not read the
        // player's controls over it.
        root.GetComponent<packages::stunt_physics::StuntCarInput>()->readInput = false;
        car->throttleInput = 1.0f;
        // Flat out until the car is a moment into its flight over the gap.
        for (int f = 0; f < 900 && car->AirborneSeconds() < 0.35f; ++f) Frames(1);
        ASSERT_GT(car->AirborneSeconds(), 0.3f);
        // The follow view its view configuration asks for, from behind and a little to the side.
        const auto& view = *root.GetComponent<packages::stunt_physics::VehicleView>();
        const Vec3 look = view.lookAtPoint->transform.Position();
        const Vec3 back = -root.transform.Forward();
        // Starts at the look-at point, goes back along the car's heading by the view distance,
        // then adds the height and a sideways 2.5 in world axes.
        engine::Camera& camera = MakeCamera(look + back * view.viewDistance + Vec3(2.5f, view.viewHeight, 0.0f), Vec3(0.0f),
                                            engine::CameraDesc{.fieldOfView = 55.0f});
        // Aims a little above the look-at point, by 0.3 of the view height.
        camera.Object().transform.LookAt(look + Vec3(0.0f, view.viewHeight * 0.3f, 0.0f));
        const engine::PixelImage image = Render();
        Keep(image, "stunt-" + m.name + "-jump");
        // A lower bar than the 0.08 of the turntable: 2 in 100 samples are enough here.
        EXPECT_GT(PaintShare(image, m.paint), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StuntCarShotsTest, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& screen) {
                             // Gives test names such as 1280x720, which GoogleTest accepts because
                             // they hold just letters and digits.
                             return std::to_string(screen.param.x) + "x" + std::to_string(screen.param.y);
                         });

}  // namespace
