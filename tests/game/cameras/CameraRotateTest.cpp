/*
 * Checks the showroom camera, which circles a target and glides between set viewpoints. Make
 * builds a camera that has not yet run a frame, and Opened also runs the opening glide, so tests
 * choose whether to watch the opening or start from the main view. A glide is counted in frames
 * while the circling is counted in seconds, and many checks rest on that difference. Angles and
 * wanted distance are compared exactly once a glide has ended, whereas the camera's actual
 * position follows them smoothly and gets a tolerance or extra frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "game/cameras/CameraRotate.h"
#include "game/persistence/DatabaseManager.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CameraRotate;

// A showroom camera 5 m behind a target at (10, 1, 0), started and through its opening glide.
class CameraRotateTest : public testsupport::RuntimeFixture {
protected:
    // The camera starts 5 m from the target, farther out than the 4 m main view, so the opening
    // glide has a distance to close. Without a target the field stays unset and the camera has to
    // provide its own on the first frame.
    CameraRotate& Make(bool withTarget = true) {
        SceneObject& cam = SceneObject::Create("ShowroomCamera");
        cam.transform.SetPosition({10.0f, 1.0f, -5.0f});
        auto& rotate = cam.AddComponent<CameraRotate>();
        if (withTarget) {
            SceneObject& target = SceneObject::Create("Target");
            target.transform.SetPosition({10.0f, 1.0f, 0.0f});
            rotate.targetObject = target;
        }
        return rotate;
    }
    CameraRotate& Opened() {
        CameraRotate& rotate = Make();
        Frames(CameraRotate::kGlideFrames);
        return rotate;
    }
    Vec3 TargetPosition(const CameraRotate& c) { return c.targetObject->transform.Position(); }
};

TEST_F(CameraRotateTest, OpeningGlidesToTheMainViewInTwentyFramesThenCircles) {
    CameraRotate& c = Make();
    // Stopping one frame early shows that the glide takes the full count: pitch is still below 20
    // and the wanted distance still above 4.
    Frames(CameraRotate::kGlideFrames - 1);
    EXPECT_LT(c.yDeg, 20.0f) << "one step short";
    EXPECT_GT(c.desiredDistance, 4.0f);
    Frames(1);
    EXPECT_EQ(c.instance.Get(), &c);
    // Exact comparison on floats: the last step must land on the viewpoint, not merely near it.
    EXPECT_EQ(c.yDeg, 20.0f);
    EXPECT_EQ(c.desiredDistance, 4.0f);
    // The circling went on during the glide: a third of a second at 10 degrees a second.
    EXPECT_NEAR(c.xDeg, -45.0f + 10.0f * 20.0f / 60.0f, 1e-3f);

    const float yaw = c.xDeg;
    RunSeconds(3.0f);
    EXPECT_NEAR(c.xDeg - yaw, 30.0f, 1e-3f);
    EXPECT_EQ(c.yDeg, 20.0f);
    // It has settled on its orbit: 4 m out, facing the target, above it.
    const Vec3 toTarget = TargetPosition(c) - c.Object().transform.Position();
    // At 4 m and 20 degrees of pitch the camera is about 1.37 m above the target, which is why the
    // height check below asks for more than 1.
    EXPECT_NEAR(glm::length(toTarget), 4.0f, 0.01f);
    EXPECT_GT(glm::dot(glm::normalize(toTarget), c.Object().transform.Forward()), 0.9999f);
    EXPECT_GT(c.Object().transform.Position().y, TargetPosition(c).y + 1.0f);
}

// One tab press and the view it must lead to. The vehicle is the number stored as the current one
// before the press, since the plate view depends on it.
struct Viewpoint {
    const char* name;
    std::function<void(CameraRotate&)> press;
    int vehicle;
    float yaw, pitch, distance;
};

class CameraRotateViewpoints : public CameraRotateTest, public ::testing::WithParamInterface<Viewpoint> {};

TEST_P(CameraRotateViewpoints, EachTabGlidesToItsViewpointInTwentyFramesAtAnyFrameRate) {
    const Viewpoint& v = GetParam();
    // The current vehicle must be in place before the tab is pressed, because the plate view is
    // chosen from it.
    SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>().currentVehicle = v.vehicle;
    CameraRotate& c = Opened();
    c.isDragging = true;  // held still: only the glide moves the angles
    // Two frame lengths, one three times the other, must need the same number of frames; a glide
    // measured in seconds would fail one of them.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        // Returning to the main view first gives both passes the same starting point, so the
        // second is not already at its goal.
        c.SetMianPos();
        Frames(CameraRotate::kGlideFrames, dt);
        v.press(c);  // the press takes the first step
        // The press makes step 1, these 18 frames reach step 19, and the single frame after the
        // check completes step 20.
        Frames(CameraRotate::kGlideFrames - 2, dt);
        EXPECT_NE(c.desiredDistance, v.distance) << "one step short at " << dt;
        Frames(1, dt);
        EXPECT_EQ(c.xDeg, v.yaw) << dt;
        EXPECT_EQ(c.yDeg, v.pitch) << dt;
        EXPECT_EQ(c.desiredDistance, v.distance) << dt;
        Frames(5, dt);
        EXPECT_EQ(c.xDeg, v.yaw) << "it stops there";
    }
}

// Vehicle 11 has a plate view of its own, at pitch 12 and distance 2.7, while 0 and 12 share 18
// and 2.4, so the exception covers that one number and not a range. The names become parts of test
// names, where GoogleTest accepts no spaces.
INSTANTIATE_TEST_SUITE_P(
    Tabs, CameraRotateViewpoints,
    ::testing::Values(Viewpoint{"BodyPaint", [](CameraRotate& c) { c.SetBodyPaintPos(); }, 0, 240.0f, 20.0f, 3.4f},
                      Viewpoint{"Rims", [](CameraRotate& c) { c.SetRimPos(); }, 0, 35.0f, 10.0f, 3.4f},
                      Viewpoint{"PlateOfVehicle11", [](CameraRotate& c) { c.SetPlatePaintPos(); }, 11, 90.0f, 12.0f, 2.7f},
                      Viewpoint{"PlateOfVehicle0", [](CameraRotate& c) { c.SetPlatePaintPos(); }, 0, 90.0f, 18.0f, 2.4f},
                      Viewpoint{"PlateOfVehicle12", [](CameraRotate& c) { c.SetPlatePaintPos(); }, 12, 90.0f, 18.0f, 2.4f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CameraRotateTest, TheRimsStopTheCirclingDraggingStillTurnsAndTheMainTabResumes) {
    CameraRotate& c = Opened();
    c.SetRimPos();
    EXPECT_TRUE(c.isrimSelect);
    // The 60 extra frames are one second, in which circling would have added 10 degrees to the 35.
    Frames(CameraRotate::kGlideFrames + 60);
    EXPECT_EQ(c.xDeg, 35.0f);
    // It turned to the rims' view: low, from the front right of the target.
    const engine::Quat still = c.Object().transform.Rotation();
    EXPECT_TRUE(engine::ApproximatelyEqual(still, engine::EulerDegrees(10.0f, 35.0f, 0.0f)));
    Frames(30);
    EXPECT_TRUE(engine::ApproximatelyEqual(still, c.Object().transform.Rotation()));

    // A drag of 1 axis unit a frame turns it 4 degrees a frame.
    c.OnBeginDrag();
    Rt().input.SetVirtualAxis("Mouse X", 1.0f);
    // Five frames at 4 degrees each take the yaw from 35 to 55.
    Frames(5);
    EXPECT_NEAR(c.xDeg, 55.0f, 1e-4f);
    Rt().input.ClearVirtualAxis("Mouse X");
    c.OnDrag();
    c.OnEndrag();
    EXPECT_FALSE(c.isDragging);
    Frames(10);
    EXPECT_NEAR(c.xDeg, 55.0f, 1e-4f) << "still not circling";

    // The main tab clears the rim selection. After its glide, 60 frames add 10 degrees again, so
    // the circling is back at its usual rate.
    c.SetMianPos();
    EXPECT_FALSE(c.isrimSelect);
    Frames(CameraRotate::kGlideFrames);
    const float yaw = c.xDeg;
    Frames(60);
    EXPECT_NEAR(c.xDeg - yaw, 10.0f, 1e-3f);
}

TEST_F(CameraRotateTest, ADragNeverPitchesBeyondEightyDegrees) {
    CameraRotate& c = Opened();
    c.OnBeginDrag();
    for (float axis : {-1.0f, 1.0f}) {
        Rt().input.SetVirtualAxis("Mouse Y", axis);
        // The second pass starts at 80 and must cross 160 degrees to reach the other limit.
        Frames(120);
        EXPECT_EQ(c.yDeg, axis < 0.0f ? 80.0f : -80.0f);
        // The camera follows: at 80 degrees it looks almost straight down on the target.
        const float pitch = engine::ToEulerDegrees(c.Object().transform.Rotation()).x;
        // Euler angles read back from a rotation are not negative here, so a pitch of -80 appears
        // as 280.
        EXPECT_NEAR(pitch, axis < 0.0f ? 80.0f : 280.0f, 0.5f);
    }
}

TEST_F(CameraRotateTest, AWantedDistanceOutsideItsRangeIsClamped) {
    CameraRotate& c = Opened();
    c.SetRimPos();  // no circling to wait for
    // The glide has to finish first, since it sets the wanted distance itself and would overwrite
    // the values tried below.
    Frames(CameraRotate::kGlideFrames);
    for (auto [wanted, kept] : {std::pair{50.0f, 20.0f}, {0.1f, 0.6f}, {7.0f, 7.0f}}) {
        c.desiredDistance = wanted;
        // The clamp applies to the wanted distance, but the camera approaches it gradually; 200
        // frames bring it within a millimetre.
        Frames(200);
        EXPECT_EQ(c.desiredDistance, kept);
        EXPECT_NEAR(glm::length(TargetPosition(c) - c.Object().transform.Position()), kept, 1e-3f);
    }
}

TEST_F(CameraRotateTest, TheAngleClampWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, out;
    };
    // An angle beyond a full turn is moved by 360 once, then clamped. So -400 becomes -40, while
    // -800 becomes -440 and stops at -360. 370 becomes 10 and fits in -80..80, but 100 is within a
    // turn, is not wrapped and stops at 80.
    for (const Case& k : {Case{-400.0f, -360.0f, 360.0f, -40.0f}, Case{400.0f, -360.0f, 360.0f, 40.0f},
                          Case{-800.0f, -360.0f, 360.0f, -360.0f}, Case{800.0f, -360.0f, 360.0f, 360.0f},
                          Case{370.0f, -80.0f, 80.0f, 10.0f}, Case{100.0f, -80.0f, 80.0f, 80.0f},
                          Case{-100.0f, -80.0f, 80.0f, -80.0f}, Case{25.0f, -80.0f, 80.0f, 25.0f}})
        EXPECT_EQ(CameraRotate::ClampAngle(k.angle, k.min, k.max), k.out) << k.angle << " in " << k.min << ".." << k.max;
}

TEST_F(CameraRotateTest, WithoutATargetItMakesOneInFrontOfItself) {
    CameraRotate& c = Make(false);
    // Set before the first frame, because the target is placed along the camera's facing at start:
    // 5 m along +X from (10, 1, -5) gives (15, 1, -5).
    c.Object().transform.SetRotation(engine::EulerDegrees(0.0f, 90.0f, 0.0f));  // facing +X
    Frames(1);
    ASSERT_TRUE(c.targetObject);
    EXPECT_EQ(c.targetObject->Name(), "Cam Target");
    EXPECT_TRUE(engine::ApproximatelyEqual(c.targetObject->transform.Position(), Vec3(15.0f, 1.0f, -5.0f)));
    Frames(120);
    EXPECT_NEAR(glm::length(TargetPosition(c) - c.Object().transform.Position()), 4.0f, 1e-3f);
}

TEST_F(CameraRotateTest, ShownAgainItStartsOverAtTheMainView) {
    CameraRotate& c = Opened();
    c.SetRimPos();
    Frames(CameraRotate::kGlideFrames);
    // Hiding and showing the object restarts the camera at once: the rim selection is gone and the
    // current distance is back at 5, before any frame has run.
    c.Object().SetActive(false);
    c.Object().SetActive(true);
    EXPECT_FALSE(c.isrimSelect);
    EXPECT_EQ(c.currentDistance, 5.0f);
    Frames(CameraRotate::kGlideFrames - 1);  // the first step came with the showing
    EXPECT_EQ(c.yDeg, 20.0f);
    EXPECT_EQ(c.desiredDistance, 4.0f);
}

}  // namespace
