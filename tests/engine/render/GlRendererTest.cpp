#include "engine/render/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Log;
using engine::Mesh;
using engine::PixelImage;
using engine::SceneObject;

using GlRendererTest = RenderFixture;

TEST_F(GlRendererTest, WithoutAContextNothingIsMadeAndOneLineSaysWhy) {
    renderer.reset();
    context->Release();
    Log::Clear();
    EXPECT_EQ(engine::GlRenderer::Create(Rt()), nullptr);
    EXPECT_EQ(engine::Screenshot::Capture(), std::nullopt);
    const auto lines = Log::Snapshot();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("no OpenGL ES context"), std::string::npos);
    context->MakeCurrent();
}

struct SkyCase {
    const char* name;
    engine::EnvironmentDesc environment;
    float pitch;  // degrees, negative looks up
    Vec4 expected;
};

TEST_F(GlRendererTest, TheSkyShowsItsColoursByDirection) {
    const engine::EnvironmentDesc day = engine::EnvironmentDesc::Day(), night = engine::EnvironmentDesc::Night();
    const SkyCase cases[] = {
        {"day, straight up", day, -90.0f, day.zenithColor},
        {"day, at eye level", day, 0.0f, day.horizonColor},
        {"night, straight up", night, -90.0f, night.zenithColor},
    };
    engine::Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    for (const SkyCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RenderSettings::Set(c.environment);
        camera.ObjectTransform().SetRotation(engine::EulerDegrees(c.pitch, 0.0f, 0.0f));
        const PixelImage image = Render();
        EXPECT_TRUE(Near(Centre(image), c.expected, 0.03f));
    }
    // Looking level, the top of the view is higher up the sky: bluer and darker than the horizon.
    engine::RenderSettings::Set(day);
    camera.ObjectTransform().SetRotation(engine::EulerDegrees(0.0f, 0.0f, 0.0f));
    const PixelImage image = Render();
    const Vec4 top = image.At(image.width / 2, 0), middle = Centre(image);
    EXPECT_LT(top.r, middle.r - 0.1f);
    EXPECT_GT(top.b, top.r + 0.3f);
    EXPECT_TRUE(Near(middle, day.horizonColor, 0.03f));
}

struct VisibilityCase {
    const char* name;
    bool isStatic;
    std::function<void(engine::Renderer& box, engine::Camera& camera)> change;  // after a first frame
    bool drawn;
};

TEST_F(GlRendererTest, ARedBoxInFrontIsAtTheCentreUnlessItIsHidden) {
    const VisibilityCase cases[] = {
        {"moving box", false, nullptr, true},
        {"static box", true, nullptr, true},
        {"static box deactivated", true, [](engine::Renderer& b, engine::Camera&) { b.Object().SetActive(false); }, false},
        {"moving box disabled", false, [](engine::Renderer& b, engine::Camera&) { b.SetEnabled(false); }, false},
        {"static box disabled", true, [](engine::Renderer& b, engine::Camera&) { b.SetEnabled(false); }, false},
        {"static box destroyed", true, [](engine::Renderer& b, engine::Camera&) { SceneObject::DestroyImmediate(b.Object()); }, false},
        {"static box turned dynamic and moved away",
         true, [](engine::Renderer& b, engine::Camera&) {
             b.isStatic = false;
             b.ObjectTransform().SetPosition(Vec3(0.0f, 50.0f, 5.0f));
         }, false},
        {"layer the camera leaves out", false,
         [](engine::Renderer& b, engine::Camera& c) {
             b.Object().SetLayer(5);
             c.cullingMask = ~(1u << 5);
         }, false},
        {"behind the camera", false, [](engine::Renderer&, engine::Camera& c) { c.ObjectTransform().SetRotation(engine::EulerDegrees(0, 180, 0)); }, false},
        {"beyond the far plane", false, [](engine::Renderer&, engine::Camera& c) { c.SetClipPlanes(0.3f, 3.0f); }, false},
        {"far but within the draw distance", false, [](engine::Renderer& b, engine::Camera&) {
             engine::Quality::SetLevel(5);
             b.ObjectTransform().SetPosition(Vec3(0.0f, 0.0f, 200.0f));
             b.ObjectTransform().SetLocalScale(Vec3(40.0f));
         }, true},
        {"beyond the draw distance", false, [](engine::Renderer& b, engine::Camera&) {
             engine::Quality::SetLevel(0);
             b.ObjectTransform().SetPosition(Vec3(0.0f, 0.0f, 200.0f));
             b.ObjectTransform().SetLocalScale(Vec3(40.0f));
         }, false},
        // A hand-sized thing 60 m off, seen through a narrow lens so that it fills the view.
        {"small and far, at the finest quality", false, [](engine::Renderer& b, engine::Camera& c) {
             engine::Quality::SetLevel(5);
             c.SetFieldOfView(1.0f);
             b.ObjectTransform().SetPosition(Vec3(0.0f, 0.0f, 60.0f));
             b.ObjectTransform().SetLocalScale(Vec3(0.1f));
         }, true},
        {"small and far, at the fastest quality", false, [](engine::Renderer& b, engine::Camera& c) {
             engine::Quality::SetLevel(0);
             c.SetFieldOfView(1.0f);
             b.ObjectTransform().SetPosition(Vec3(0.0f, 0.0f, 60.0f));
             b.ObjectTransform().SetLocalScale(Vec3(0.1f));
         }, false},
        // Scenery is batched by the cell and stays to the draw distance, however small.
        {"small, far and static, at the fastest quality", true, [this](engine::Renderer& b, engine::Camera& c) {
             engine::Quality::SetLevel(0);
             c.SetFieldOfView(1.0f);
             b.ObjectTransform().SetPosition(Vec3(0.0f, 0.0f, 60.0f));
             b.ObjectTransform().SetLocalScale(Vec3(0.1f));
             renderer->RebuildStaticBatches();
         }, true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(160, 90);
        engine::Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
        engine::Renderer& box = MakeShape("Box", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 0.0f, 5.0f), Vec4(1, 0, 0, 1), c.isStatic);
        ASSERT_TRUE(IsRed(Centre(Render())));
        if (c.change) c.change(box, camera);
        const PixelImage image = Render();
        EXPECT_EQ(IsRed(Centre(image)), c.drawn);
        EXPECT_FALSE(IsRed(image.At(2, 2)));  // the corner is sky
    }
}

// Two rows of boxes in two paints, all inside one 64-metre cell, seen from above.
class BatchingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &MakeCamera(Vec3(10.0f, 20.0f, -30.0f), Vec3(30.0f, 0.0f, 0.0f));
    }
    void Place(bool isStatic) {
        const auto box = Mesh::Box(Vec3(1.0f));
        for (int i = 0; i < 50; ++i) {
            SceneObject& o = SceneObject::Create("Box");
            o.transform.SetPosition(Vec3(static_cast<float>(i % 10) * 2.0f + 1.0f, 0.5f, static_cast<float>(i / 10) * 2.0f + 1.0f));
            o.AddComponent<engine::MeshFilter>(box);
            o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = i < 25 ? red : blue, .isStatic = isStatic});
        }
    }
    // The colours of the first box and the last one.
    std::pair<Vec4, Vec4> Ends(const PixelImage& image) const {
        const glm::ivec2 first = PixelOf(*camera, Vec3(1.0f, 1.0f, 1.0f), image);
        const glm::ivec2 last = PixelOf(*camera, Vec3(19.0f, 1.0f, 9.0f), image);
        return {image.At(first.x, first.y), image.At(last.x, last.y)};
    }
    static bool IsBlue(Vec4 c) { return c.b > 0.25f && c.b > c.r * 2.5f && c.b > c.g * 2.5f; }

    engine::MaterialRef red = std::make_shared<engine::Material>(engine::Material{.color = Vec4(0.9f, 0.1f, 0.1f, 1.0f)});
    engine::MaterialRef blue = std::make_shared<engine::Material>(engine::Material{.color = Vec4(0.1f, 0.1f, 0.9f, 1.0f)});
    engine::Camera* camera = nullptr;
};

TEST_F(BatchingTest, StaticSceneryInManyPaintsIsOneDrawPerCellAndKeepsItsPaints) {
    Place(true);
    const PixelImage image = Render();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);  // the sky and one batch
    EXPECT_EQ(renderer->LastFrameStats().triangles, 1 + 50 * 12);
    const auto [first, last] = Ends(image);
    EXPECT_TRUE(IsRed(first));
    EXPECT_TRUE(IsBlue(last));
    // A box in the next cell is a batch of its own.
    MakeShape("Far", Mesh::Box(Vec3(1.0f)), Vec3(66.0f, 0.5f, 60.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f), true);
    Render();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3);
}

TEST_F(BatchingTest, ARepaintedStaticMaterialShowsInTheNextFrame) {
    Place(true);
    Render();
    red->color = Vec4(0.1f, 0.1f, 0.9f, 1.0f);
    const auto [first, last] = Ends(Render());
    EXPECT_TRUE(IsBlue(first));
    EXPECT_TRUE(IsBlue(last));
}

TEST_F(BatchingTest, MovingCopiesOfOneMeshAreOneDrawInTheirOwnPaints) {
    Place(false);
    const PixelImage image = Render();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);  // the sky and the instances
    EXPECT_EQ(renderer->LastFrameStats().triangles, 1 + 50 * 12);
    EXPECT_EQ(renderer->LastFrameStats().visibleObjects, 50);
    const auto [first, last] = Ends(image);
    EXPECT_TRUE(IsRed(first));
    EXPECT_TRUE(IsBlue(last));
    // Another mesh is another draw; a box turned round still shows where it stands.
    MakeShape("Ball", Mesh::Sphere(0.5f), Vec3(30.0f, 0.5f, 5.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    Rt().FindByPath("Box").front()->transform.SetRotation(engine::EulerDegrees(0.0f, 45.0f, 0.0f));
    const auto [turned, unchanged] = Ends(Render());
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3);
    EXPECT_TRUE(IsRed(turned));
    EXPECT_TRUE(IsBlue(unchanged));
}

TEST_F(BatchingTest, AFarRoundThingIsDrawnInItsCoarserShape) {
    const std::shared_ptr<Mesh> ball = Mesh::Sphere(0.5f);
    ASSERT_TRUE(ball->coarser);
    const auto fine = static_cast<std::int64_t>(ball->TriangleCount());
    const auto coarse = static_cast<std::int64_t>(ball->coarser->TriangleCount());
    ASSERT_LT(coarse, fine / 2);
    struct Case {
        const char* name;
        int level;
        float distance;  // metres ahead of the camera
        std::int64_t triangles;
    };
    // The ball is 1.7 m across its bounds: it turns coarse past a tenth of 1.7 m times the
    // level's detail distance (35 m at level 0, 156 m at level 5).
    const Case cases[] = {
        {"near, at the finest quality", 5, 10.0f, fine},
        {"far, at the finest quality", 5, 300.0f, coarse},
        {"near, at the fastest quality", 0, 10.0f, fine},
        {"middling, at the fastest quality", 0, 60.0f, coarse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(160, 90);
        ASSERT_TRUE(engine::Quality::SetLevel(c.level));
        engine::Camera& view = MakeCamera(Vec3(0.0f), Vec3(0.0f));
        view.SetFieldOfView(1.0f);
        view.SetClipPlanes(0.3f, 1000.0f);
        MakeShape("Ball", ball, Vec3(0.0f, 0.0f, c.distance), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
        const PixelImage image = Render();
        EXPECT_EQ(renderer->LastFrameStats().triangles, 1 + c.triangles);  // the sky's one besides
        // Drawn in either shape, it is still a red ball where it stands.
        EXPECT_TRUE(IsRed(Centre(image)));
    }
    // A near and a far copy of one mesh are drawn in a shape each, not both in the first one's.
    Reset(160, 90);
    ASSERT_TRUE(engine::Quality::SetLevel(5));
    MakeCamera(Vec3(0.0f), Vec3(0.0f)).SetClipPlanes(0.3f, 1000.0f);
    MakeShape("Near", ball, Vec3(1.0f, 0.0f, 10.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    MakeShape("Far", ball, Vec3(-10.0f, 0.0f, 300.0f), Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    Render();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3);
    EXPECT_EQ(renderer->LastFrameStats().triangles, 1 + fine + coarse);
}

// A box hanging over white ground under a slanting sun, seen from straight above.
class ShadowTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &MakeCamera(Vec3(0.0f, 12.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform.SetRotation(engine::EulerDegrees(45.0f, 0.0f, 0.0f));
        sun.AddComponent<engine::Light>(engine::LightDesc{.type = engine::LightType::Directional, .shadows = true});
        MakeShape("Ground", Mesh::Plane(40.0f, 40.0f), Vec3(0.0f), Vec4(0.9f, 0.9f, 0.9f, 1.0f), true);
        MakeShape("Box", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 1.5f, -1.5f), Vec4(0.2f, 0.2f, 0.9f, 1.0f));
    }
    // The ground under the box's shadow and a sunny patch beside it.
    std::pair<Vec4, Vec4> ShadowAndSun() {
        const PixelImage image = Render();
        const glm::ivec2 shade = PixelOf(*camera, Vec3(0.0f, 0.0f, 0.0f), image);
        const glm::ivec2 sunny = PixelOf(*camera, Vec3(4.0f, 0.0f, 0.0f), image);
        return {image.At(shade.x, shade.y), image.At(sunny.x, sunny.y)};
    }
    engine::Camera* camera = nullptr;
};

TEST_F(ShadowTest, ShadowsDarkenTheGroundAtQualityThreeAndAreAbsentAtZero) {
    ASSERT_TRUE(engine::Quality::SetLevel(3));
    const auto [shadowed, lit] = ShadowAndSun();
    EXPECT_LT(Luminance(shadowed), Luminance(lit) * 0.75f);
    // Switching at run time takes effect in the next frame.
    ASSERT_TRUE(engine::Quality::SetLevel(0));
    const auto [plain, alsoLit] = ShadowAndSun();
    EXPECT_NEAR(Luminance(plain), Luminance(alsoLit), 0.02f);
    EXPECT_NEAR(Luminance(alsoLit), Luminance(lit), 0.02f);
}

TEST_F(ShadowTest, AReceiverThatRefusesShadowsStaysLit) {
    ASSERT_TRUE(engine::Quality::SetLevel(3));
    Rt().Find("Ground")->GetComponent<engine::Renderer>()->receiveShadows = false;
    const auto [shadowed, lit] = ShadowAndSun();
    EXPECT_NEAR(Luminance(shadowed), Luminance(lit), 0.02f);
}

TEST_F(GlRendererTest, EveryQualityLevelDrawsTheWholeWindow) {
    MakeCamera(Vec3(0.0f), Vec3(0.0f));
    MakeShape("Box", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 0.0f, 4.0f), Vec4(1, 0, 0, 1));
    for (int level = 0; level < engine::Quality::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(engine::Quality::SetLevel(level));
        const PixelImage image = Render();
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 180);
        EXPECT_TRUE(IsRed(Centre(image)));
        EXPECT_TRUE(Near(image.At(1, image.height / 2), engine::RenderSettings::Get().horizonColor, 0.05f));
        EXPECT_TRUE(Near(image.At(image.width - 2, image.height / 2), engine::RenderSettings::Get().horizonColor, 0.05f));
    }
}

struct LocalLightCase {
    const char* name;
    engine::LightDesc desc;
    Vec3 eulerDegrees;
};

TEST_F(GlRendererTest, PointAndSpotLightsBrightenOnlyWhatTheyReach) {
    const LocalLightCase cases[] = {
        {"point", engine::LightDesc{.type = engine::LightType::Point, .intensity = 2.0f, .range = 4.0f}, Vec3(0.0f)},
        {"spot pointing down", engine::LightDesc{.type = engine::LightType::Spot, .intensity = 2.0f, .range = 6.0f, .spotAngle = 60.0f},
         Vec3(90.0f, 0.0f, 0.0f)},
    };
    for (const LocalLightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(160, 90);
        engine::RenderSettings::Set(engine::EnvironmentDesc::Night());
        engine::Camera& camera = MakeCamera(Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));
        MakeShape("Ground", Mesh::Plane(40.0f, 40.0f), Vec3(0.0f), Vec4(0.8f, 0.8f, 0.8f, 1.0f), true);
        SceneObject& lamp = SceneObject::Create("Lamp");
        lamp.transform.SetPosition(Vec3(-3.0f, 1.0f, 0.0f));
        lamp.transform.SetRotation(engine::EulerDegrees(c.eulerDegrees));
        lamp.AddComponent<engine::Light>(c.desc);
        PixelImage image = Render();
        const glm::ivec2 under = PixelOf(camera, Vec3(-3.0f, 0.0f, 0.0f), image);
        const glm::ivec2 away = PixelOf(camera, Vec3(3.0f, 0.0f, 0.0f), image);
        const float lit = Luminance(image.At(under.x, under.y)), dark = Luminance(image.At(away.x, away.y));
        EXPECT_GT(lit, dark + 0.3f);
        lamp.SetActive(false);
        image = Render();
        EXPECT_NEAR(Luminance(image.At(under.x, under.y)), dark, 0.02f);
    }
}

TEST_F(GlRendererTest, ASurfaceLitPastWhiteKeepsTheLightsColour) {
    engine::RenderSettings::Set(engine::EnvironmentDesc::Night());
    MakeCamera(Vec3(0.0f), Vec3(0.0f));
    MakeShape("Wall", Mesh::Box(Vec3(6.0f, 6.0f, 0.5f)), Vec3(0.0f, 0.0f, 5.0f), Vec4(0.95f, 0.95f, 0.95f, 1.0f));
    SceneObject& lamp = SceneObject::Create("Lamp");
    lamp.transform.SetPosition(Vec3(0.0f, 0.0f, 3.0f));
    lamp.AddComponent<engine::Light>(engine::LightDesc{.color = Vec4(1.0f, 0.7f, 0.4f, 1.0f), .intensity = 4.0f, .range = 10.0f});
    const Vec4 lit = Centre(Render());
    EXPECT_GT(lit.r, 0.95f);  // as bright as it goes
    EXPECT_NEAR(lit.g / lit.r, 0.7f, 0.06f);
    EXPECT_NEAR(lit.b / lit.r, 0.4f, 0.08f);
    // Within range, a colour is not brightened to the top.
    lamp.GetComponent<engine::Light>()->SetIntensity(0.5f);
    const Vec4 dim = Centre(Render());
    EXPECT_LT(dim.r, 0.7f);
    EXPECT_GT(dim.r, dim.b);
}

TEST_F(GlRendererTest, FogHidesFarThingsAndSparesNearOnes) {
    engine::EnvironmentDesc foggy = engine::EnvironmentDesc::Day();
    foggy.fog = true;
    foggy.fogColor = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    foggy.fogStart = 10.0f;
    foggy.fogEnd = 40.0f;
    engine::RenderSettings::Set(foggy);
    engine::Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    MakeShape("Near", Mesh::Box(Vec3(1.0f)), Vec3(-1.0f, 0.0f, 5.0f), Vec4(1, 0, 0, 1), false, "");
    MakeShape("Far", Mesh::Box(Vec3(10.0f)), Vec3(8.0f, 0.0f, 60.0f), Vec4(1, 0, 0, 1), false, "");
    const PixelImage image = Render();
    const glm::ivec2 nearPixel = PixelOf(camera, Vec3(-1.0f, 0.0f, 4.5f), image);
    const glm::ivec2 farPixel = PixelOf(camera, Vec3(8.0f, 0.0f, 55.0f), image);
    EXPECT_TRUE(IsRed(image.At(nearPixel.x, nearPixel.y)));
    EXPECT_TRUE(Near(image.At(farPixel.x, farPixel.y), foggy.fogColor, 0.02f));
}

TEST_F(GlRendererTest, LinesAndParticlesShowWhereTheyAre) {
    engine::Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    SceneObject& line = SceneObject::Create("Line");
    line.AddComponent<engine::LineRenderer>(engine::LineRendererDesc{
        .positions = {Vec3(-10.0f, -1.0f, 8.0f), Vec3(10.0f, -1.0f, 8.0f)}, .startWidth = 0.4f, .endWidth = 0.4f,
        .startColor = Vec4(0, 1, 0, 1), .endColor = Vec4(0, 1, 0, 1)});
    SceneObject& emitter = SceneObject::Create("Sparks");
    emitter.transform.SetPosition(Vec3(0.0f, 1.0f, 8.0f));
    emitter.AddComponent<engine::ParticleSystem>(engine::ParticleSystemDesc{
        .startLifetime = 10.0f, .startSpeed = 0.0f, .startSize = 1.0f, .startColor = Vec4(1, 0, 1, 1),
        .emissionRate = 0.0f, .bursts = {engine::ParticleBurst{.time = 0.0f, .count = 5}}, .seed = 3});
    const PixelImage image = Render();
    const glm::ivec2 onLine = PixelOf(camera, Vec3(2.0f, -1.0f, 8.0f), image);
    const glm::ivec2 spark = PixelOf(camera, Vec3(0.0f, 1.0f, 8.0f), image);
    const Vec4 green = image.At(onLine.x, onLine.y), magenta = image.At(spark.x, spark.y);
    EXPECT_GT(green.g, 0.9f);
    EXPECT_LT(green.r, 0.1f);
    EXPECT_GT(magenta.r, 0.6f);
    EXPECT_GT(magenta.b, 0.6f);
    EXPECT_LT(magenta.g, 0.4f);
    EXPECT_FALSE(Near(image.At(onLine.x, onLine.y + 12), green, 0.2f));  // a thin strip, not a wall
}

TEST_F(GlRendererTest, ACameraDrawsIntoItsTextureAndAnImageShowsIt) {
    auto map = engine::RenderTexture::Create("minimap", 64, 64);
    // A map looks straight down, orthographic, as minimaps do.
    MakeCamera(Vec3(0.0f, 50.0f, -95.0f), Vec3(90.0f, 0.0f, 0.0f),
               engine::CameraDesc{.orthographic = true, .orthographicSize = 4.0f, .depth = -1.0f,
                                  .backgroundColor = Vec4(0, 0, 1, 1), .targetTexture = map,
                                  .clearFlags = engine::CameraClear::SolidColor},
               "Map Camera");
    MakeShape("Box", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 0.0f, -95.0f), Vec4(1, 0, 0, 1));
    engine::Camera& main = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    // A screen in the world showing the map, as a material's texture.
    MakeShape("Screen", Mesh::Box(Vec3(2.0f)), Vec3(-3.0f, 0.0f, 6.0f), Vec4(1.0f), false, "minimap");
    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& picture = canvas.CreateChild("Map");
    picture.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), Vec2(200.0f, 200.0f));
    picture.AddComponent<engine::Image>("minimap");
    const PixelImage image = Render();
    EXPECT_TRUE(IsRed(Centre(image)));
    const glm::ivec2 edge(image.width / 2 - 12, image.height / 2);  // inside the picture, beside the box
    EXPECT_TRUE(Near(image.At(edge.x, edge.y), Vec4(0, 0, 1, 1), 0.05f));
    const glm::ivec2 screen = PixelOf(main, Vec3(-3.0f, 0.6f, 5.0f), image);  // the map's blue, lit
    EXPECT_GT(image.At(screen.x, screen.y).b, 0.2f);
    EXPECT_LT(image.At(screen.x, screen.y).r, 0.1f);
    const std::optional<PixelImage> drawn = renderer->ReadRenderTexture(*map);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_TRUE(IsRed(Centre(*drawn)));
    EXPECT_TRUE(Near(drawn->At(1, 1), Vec4(0, 0, 1, 1), 0.02f));
}

TEST_F(GlRendererTest, CameraCanvasesSitBetweenTheMainViewAndLaterCameras) {
    MakeCamera(Vec3(0.0f), Vec3(0.0f), {}, "Main").Object().SetTag("MainCamera");
    MakeCamera(Vec3(0.0f, 0.0f, -100.0f), Vec3(0.0f), engine::CameraDesc{.depth = 1.0f, .clearFlags = engine::CameraClear::DepthOnly},
               "Overlay Camera");
    MakeShape("Box", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 0.0f, -96.0f), Vec4(1, 0, 0, 1));
    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>().renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    SceneObject& cover = canvas.CreateChild("Cover");
    cover.AddComponent<engine::RectTransform>().StretchToParent();
    cover.AddComponent<engine::Image>().color = Vec4(0, 0, 1, 1);
    PixelImage image = Render();
    EXPECT_TRUE(IsRed(Centre(image)));
    EXPECT_TRUE(Near(image.At(3, 3), Vec4(0, 0, 1, 1), 0.02f));
    // An overlay canvas covers everything.
    canvas.GetComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    image = Render();
    EXPECT_TRUE(Near(Centre(image), Vec4(0, 0, 1, 1), 0.02f));
}

TEST_F(GlRendererTest, MaterialsGlowAndLetThroughWhatIsBehind) {
    engine::RenderSettings::Set(engine::EnvironmentDesc::Night());
    engine::Camera& camera = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    engine::Renderer& lamp = MakeShape("Lamp", Mesh::Box(Vec3(1.0f)), Vec3(-1.5f, 0.0f, 5.0f), Vec4(0, 0, 0, 1));
    lamp.OwnMaterial().emission = Vec4(1.0f, 0.8f, 0.2f, 1.0f);
    MakeShape("Wall", Mesh::Box(Vec3(4.0f, 4.0f, 0.5f)), Vec3(1.5f, 0.0f, 8.0f), Vec4(0, 0, 1, 1));
    MakeShape("Glass", Mesh::Box(Vec3(1.0f)), Vec3(1.5f, 0.0f, 5.0f), Vec4(1, 0, 0, 0.5f));
    const PixelImage image = Render();
    const glm::ivec2 glow = PixelOf(camera, Vec3(-1.5f, 0.0f, 4.5f), image);
    const glm::ivec2 through = PixelOf(camera, Vec3(1.5f, 0.0f, 4.5f), image);
    const glm::ivec2 wall = PixelOf(camera, Vec3(2.8f, 1.5f, 7.75f), image);
    EXPECT_TRUE(Near(image.At(glow.x, glow.y), Vec4(1.0f, 0.8f, 0.2f, 1.0f), 0.02f));
    const Vec4 mixed = image.At(through.x, through.y), behind = image.At(wall.x, wall.y);
    EXPECT_GT(mixed.r, 0.02f);                   // the glass's own red
    EXPECT_NEAR(mixed.b, behind.b * 0.5f, 0.02f);  // half of the wall behind it
}

TEST_F(GlRendererTest, BadMeshesAndMissingTexturesWriteOneLineAndTheFrameGoesOn) {
    MakeCamera(Vec3(0.0f), Vec3(0.0f));
    auto empty = std::make_shared<Mesh>();
    empty->name = "Nothing";
    auto broken = std::make_shared<Mesh>(*Mesh::Box());
    broken->name = "Broken";
    broken->indices.back() = 999;
    MakeShape("Empty", empty, Vec3(-1.0f, 0.0f, 5.0f), Vec4(1.0f), true);
    MakeShape("Broken", broken, Vec3(1.0f, 0.0f, 5.0f), Vec4(1.0f));
    MakeShape("Painted", Mesh::Box(Vec3(1.0f)), Vec3(0.0f, 0.0f, 5.0f), Vec4(1, 0, 0, 1), false, "no such picture");
    Log::Clear();
    PixelImage image = Render();
    image = Render();
    EXPECT_TRUE(IsRed(Centre(image)));
    int lines = 0;
    for (const engine::LogLine& line : Log::Snapshot()) {
        ++lines;
        EXPECT_EQ(line.level, engine::LogLevel::Error);
    }
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(Log::Contains("mesh \"Nothing\" has no triangles"));
    EXPECT_TRUE(Log::Contains("mesh \"Broken\" has an index past its vertices"));
    EXPECT_TRUE(Log::Contains("texture \"no such picture\" does not exist"));
}

TEST_F(GlRendererTest, TheOverlayKeyShowsFrameFigures) {
    MakeCamera(Vec3(0.0f), Vec3(0.0f), engine::CameraDesc{.backgroundColor = Vec4(1.0f, 1.0f, 0.0f, 1.0f),
                                                          .clearFlags = engine::CameraClear::SolidColor});
    const auto darkPixels = [](const PixelImage& image) {
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                if (image.At(x, y).b < 0.5f && image.At(x, y).r < 0.6f) ++count;  // the panel dims the yellow
        return count;
    };
    EXPECT_EQ(darkPixels(Render()), 0);
    Rt().input.PressKey("f3");
    const PixelImage shown = Render();
    EXPECT_GT(darkPixels(shown), 800);
    EXPECT_TRUE(renderer->OverlayVisible());
    bool white = false;  // the text on the panel
    for (int y = 0; y < 40 && !white; ++y)
        for (int x = 0; x < 80 && !white; ++x) white = Luminance(shown.At(x, y)) > 0.85f && shown.At(x, y).b > 0.85f;
    EXPECT_TRUE(white);
    Rt().input.ReleaseKey("f3");
    Render();
    Rt().input.PressKey("f3");
    EXPECT_EQ(darkPixels(Render()), 0);
}

}  // namespace
}  // namespace rendertest
