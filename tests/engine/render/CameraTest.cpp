#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

struct CameraCase {
    const char* name;
    CameraDesc desc;
    Vec3 position;
    Vec3 eulerDegrees;
};

std::vector<CameraCase> Cameras() {
    return {
        {"perspective at the origin", CameraDesc{}, Vec3(0.0f), Vec3(0.0f)},
        {"wide, turned and tipped", CameraDesc{.fieldOfView = 100.0f}, Vec3(5.0f, 2.0f, -3.0f),
         Vec3(20.0f, 135.0f, 5.0f)},
        {"narrow into a texture",
         CameraDesc{.fieldOfView = 20.0f, .targetTexture = RenderTexture::Create("map", 256, 128)},
         Vec3(-1.0f, 10.0f, 4.0f), Vec3(60.0f, -30.0f, 0.0f)},
        {"orthographic map", CameraDesc{.orthographic = true, .orthographicSize = 40.0f}, Vec3(0.0f, 100.0f, 0.0f),
         Vec3(90.0f, 0.0f, 0.0f)},
    };
}

class CameraTest : public testsupport::RuntimeFixture {
protected:
    Camera& Make(const CameraCase& c, std::string name = "Cam") {
        SceneObject& object = SceneObject::Create(std::move(name));
        object.transform.SetPosition(c.position);
        object.transform.SetRotation(EulerDegrees(c.eulerDegrees));
        return object.AddComponent<Camera>(c.desc);
    }
    Camera& Named(std::string name, std::string tag = "Untagged", float depth = 0.0f) {
        SceneObject& object = SceneObject::Create(std::move(name));
        object.SetTag(std::move(tag));
        return object.AddComponent<Camera>(CameraDesc{.depth = depth});
    }
};

TEST_F(CameraTest, ScreenPointsRoundTripToTheSameWorldPoint) {
    for (const CameraCase& c : Cameras()) {
        SCOPED_TRACE(c.name);
        Camera& camera = Make(c);
        const Transform& t = camera.ObjectTransform();
        for (Vec3 local : {Vec3(0, 0, 5), Vec3(1, -2, 10), Vec3(-3, 1, 30), Vec3(0.5f, 0.5f, 1)}) {
            const Vec3 world = t.Position() + t.Rotation() * local;
            const Vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-4f);
            const Vec3 back = camera.ScreenToWorldPoint(screen);
            EXPECT_LT(glm::length(back - world), 1e-4f * glm::length(local));
        }
        SceneObject::DestroyImmediate(camera.Object());
    }
}

TEST_F(CameraTest, ScreenPointsAgreeWithTheRenderersMatrices) {
    for (const CameraCase& c : Cameras()) {
        SCOPED_TRACE(c.name);
        Camera& camera = Make(c);
        const Transform& t = camera.ObjectTransform();
        const Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
        for (Vec3 local : {Vec3(0, 0, 5), Vec3(1, -2, 10), Vec3(-3, 1, 30)}) {
            const Vec3 world = t.Position() + t.Rotation() * local;
            const Vec4 clip = viewProjection * Vec4(world, 1.0f);
            const Vec3 ndc = Vec3(clip) / clip.w;
            const Vec3 viewport = camera.WorldToViewportPoint(world);
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
        SceneObject::DestroyImmediate(camera.Object());
    }
}

TEST_F(CameraTest, TheViewEdgesLandOnTheScreenEdges) {
    // 90 degrees: a point one metre ahead and one up is on the top edge; 1280 x 720 is 16:9.
    Camera& perspective = Make({"p", CameraDesc{.fieldOfView = 90.0f}, Vec3(0.0f), Vec3(0.0f)});
    EXPECT_LT(glm::length(perspective.WorldToScreenPoint(Vec3(0, 1, 1)) - Vec3(640, 720, 1)), 1e-3f);
    EXPECT_LT(glm::length(perspective.WorldToScreenPoint(Vec3(-16.0f / 9.0f, -1, 1)) - Vec3(0, 0, 1)), 1e-3f);
    EXPECT_LT(perspective.WorldToScreenPoint(Vec3(0, 0, -2)).z, 0.0f);

    Camera& ortho = Make({"o", CameraDesc{.orthographic = true, .orthographicSize = 5.0f}, Vec3(0.0f), Vec3(0.0f)});
    EXPECT_LT(glm::length(ortho.WorldToScreenPoint(Vec3(0, 5, 10)) - Vec3(640, 720, 10)), 1e-3f);
}

TEST_F(CameraTest, TheScreenCentreRayRunsAlongTheCameraForward) {
    for (const CameraCase& c : Cameras()) {
        SCOPED_TRACE(c.name);
        Camera& camera = Make(c);
        const Transform& t = camera.ObjectTransform();
        const Ray centre = camera.ScreenPointToRay(camera.PixelSize() * 0.5f);
        EXPECT_GT(glm::dot(centre.direction, t.Forward()), 1.0f - 1e-6f);
        EXPECT_LT(glm::length(centre.origin - (t.Position() + t.Forward() * camera.NearClip())), 1e-4f);

        // A corner ray passes through the world point under that corner.
        const Ray corner = camera.ScreenPointToRay(Vec2(0.0f));
        const Vec3 far = camera.ScreenToWorldPoint(Vec3(0.0f, 0.0f, 50.0f));
        const Vec3 toFar = glm::normalize(far - corner.origin);
        EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-5f);
        EXPECT_GT(glm::dot(corner.direction, toFar), 1.0f - 1e-6f);
        SceneObject::DestroyImmediate(camera.Object());
    }
}

TEST_F(CameraTest, TheAspectComesFromTheScreenOrTheTargetTexture) {
    Camera& camera = Make(Cameras()[0]);
    EXPECT_NEAR(camera.Aspect(), 1280.0f / 720.0f, 1e-6f);
    Camera::SetScreenSize(Vec2(800.0f, 600.0f));
    EXPECT_NEAR(camera.Aspect(), 4.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(0, 0, 5)).x, 400.0f, 1e-3f);
    camera.targetTexture = RenderTexture::Create("mirror", 256, 128);
    EXPECT_EQ(camera.PixelSize(), Vec2(256.0f, 128.0f));
    EXPECT_NEAR(camera.Aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheFirstOneOn) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = Named("Plain", "Untagged", 1.0f);
    Camera& taggedOff = Named("TaggedOff", "MainCamera");
    taggedOff.SetEnabled(false);
    Camera& tagged = Named("Tagged", "MainCamera", -1.0f);
    EXPECT_EQ(Camera::Main(), &tagged);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&tagged, &plain}));

    tagged.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    taggedOff.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &taggedOff);
    SceneObject::DestroyImmediate(taggedOff.Object());
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, BadSettingsWriteALineAndKeepTheOldValue) {
    struct Case {
        const char* name;
        CameraDesc desc;
        const char* fragment;
    };
    const Case cases[] = {
        {"zero field of view", CameraDesc{.fieldOfView = 0.0f}, "field of view"},
        {"flat field of view", CameraDesc{.fieldOfView = 180.0f}, "field of view"},
        {"near behind", CameraDesc{.nearClip = -1.0f}, "clip planes"},
        {"far before near", CameraDesc{.nearClip = 10.0f, .farClip = 5.0f}, "clip planes"},
        {"empty orthographic view", CameraDesc{.orthographicSize = 0.0f}, "orthographic size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Camera& camera = Make({c.name, c.desc, Vec3(0.0f), Vec3(0.0f)});
        EXPECT_TRUE(Log::Contains(c.fragment));
        EXPECT_EQ(camera.FieldOfView(), 60.0f);
        EXPECT_EQ(camera.NearClip(), 0.3f);
        EXPECT_EQ(camera.FarClip(), 1000.0f);
        EXPECT_EQ(camera.OrthographicSize(), 5.0f);
        SceneObject::DestroyImmediate(camera.Object());
    }

    Camera& camera = Make(Cameras()[0]);
    camera.SetFieldOfView(75.0f);
    camera.SetFieldOfView(-5.0f);
    EXPECT_EQ(camera.FieldOfView(), 75.0f);

    Log::Clear();
    Camera::SetScreenSize(Vec2(0.0f, 720.0f));
    EXPECT_TRUE(Log::Contains("screen size"));
    EXPECT_EQ(Camera::ScreenSize(), Vec2(1280.0f, 720.0f));
    EXPECT_EQ(RenderTexture::Create("map", 0, 64), nullptr);
    EXPECT_TRUE(Log::Contains("render texture \"map\""));
}

}  // namespace
}  // namespace engine
