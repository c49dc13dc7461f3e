/*
 * Checks an orbit camera that turns by itself or by mouse axes, and a component that spins its own
 * object. Make gives the camera a starting rotation from which it takes its angles, and Steps runs
 * frames as long as one physics step, so every frame advances the orbit once and changes can be
 * counted exactly. Pitch and wanted distance are held to limits, while the distance in use follows
 * the wanted one smoothly.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "game/cameras/CameraScaler.h"
#include "game/cameras/Rotate.h"
#include "game/cameras/RotateCam.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::RotateCam;

// An orbit camera pitched 10 degrees and turned 30, round a target at (0, 2, 0).
class RotateCamTest : public testsupport::RuntimeFixture {
protected:
    // The rotation is set before the component runs, because the orbit begins from the object's
    // own angles, 10 and 30, and not from zero.
    RotateCam& Make(bool withTarget = true) {
        SceneObject& cam = SceneObject::Create("OrbitCamera");
        cam.transform.SetRotation(engine::EulerDegrees(10.0f, 30.0f, 0.0f));
        auto& orbit = cam.AddComponent<RotateCam>();
        if (withTarget) {
            SceneObject& target = SceneObject::Create("Target");
            target.transform.SetPosition({0.0f, 2.0f, 0.0f});
            orbit.target = target;
        }
        return orbit;
    }
    // Physics steps of 0.02 s, one per frame.
    void Steps(int count) { Frames(count, 0.02f); }
};

TEST_F(RotateCamTest, WithNoInputItSpinsAtFiveDegreesASecond) {
    RotateCam& c = Make();
    EXPECT_EQ(c.dist, 10.0f);
    Steps(1);
    EXPECT_NEAR(c.y, 10.0f, 1e-3f);
    const float start = c.x;
    // One step has already added its share of the spin: 5 degrees a second for 0.02 s is 0.1. A
    // hundred more steps give 10.
    EXPECT_NEAR(start, 30.0f + 0.1f, 1e-3f);
    Steps(100);
    EXPECT_NEAR(c.x - start, 10.0f, 1e-3f);
    // It sits at its distance from the target, turned toward it.
    const Vec3 toTarget = c.target->transform.Position() - c.Object().transform.Position();
    EXPECT_NEAR(glm::length(toTarget), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(toTarget), c.Object().transform.Forward()), 0.9999f);
}

TEST_F(RotateCamTest, HorizontalInputReplacesTheSpinForThatStep) {
    RotateCam& c = Make();
    Steps(1);
    float x = c.x;
    Rt().input.SetVirtualAxis("Mouse X", 0.5f);
    Steps(1);
    EXPECT_NEAR(c.x - x, 2.5f, 1e-4f) << "0.5 x 5, no spin on top";
    x = c.x;
    Rt().input.SetVirtualAxis("Mouse X", -0.2f);
    // Two steps of -0.2 x 5 add up to -2. The input counts per step, and the automatic spin stays
    // out while there is any.
    Steps(2);
    EXPECT_NEAR(c.x - x, -2.0f, 1e-4f);
    x = c.x;
    Rt().input.ClearVirtualAxis("Mouse X");
    Steps(1);
    EXPECT_NEAR(c.x - x, 0.1f, 1e-4f);
}

TEST_F(RotateCamTest, PitchStopsAtTheNearerLimitAndTheScrollZoomsWithinItsRange) {
    RotateCam& c = Make();
    Rt().input.SetVirtualAxis("Mouse Y", -1.0f);
    Steps(40);
    EXPECT_EQ(c.y, 80.0f);
    Rt().input.SetVirtualAxis("Mouse Y", 1.0f);
    Steps(60);
    EXPECT_EQ(c.y, -20.0f);
    Rt().input.ClearVirtualAxis("Mouse Y");

    Rt().input.SetVirtualAxis("Mouse ScrollWheel", 1.0f);
    Steps(1);
    // One scroll step from 10 already reaches the near limit, and ten the other way reach the far
    // one at 50.
    EXPECT_EQ(c.distance, 5.0f);
    Rt().input.SetVirtualAxis("Mouse ScrollWheel", -1.0f);
    Steps(10);
    EXPECT_EQ(c.distance, 50.0f);
    Rt().input.ClearVirtualAxis("Mouse ScrollWheel");
    Steps(300);
    EXPECT_NEAR(c.dist, 50.0f, 0.1f) << "the smoothed distance follows";
}

TEST_F(RotateCamTest, AnInvertedPitchRangeIsTurnedRoundFirst) {
    RotateCam& c = Make();
    // With the minimum above the maximum, 360 is added to the maximum, so the range becomes 60 to
    // 330 with its middle at 195. The pitch of 10 is 185 from that middle, more than half a turn,
    // so it is treated as 370, which is only 175 away, and is cut to 330.
    c.yMinLimit = 60.0f;
    c.yMaxLimit = -30.0f;  // means up to 330
    Steps(1);
    EXPECT_EQ(c.yMaxLimit, 330.0f);
    // 10 is below 60, and 370 above 330 but within half a turn of the range's middle: the top.
    EXPECT_EQ(c.y, 330.0f);
}

TEST_F(RotateCamTest, WithoutATargetItStaysPut) {
    RotateCam& c = Make(false);
    const Vec3 at = c.Object().transform.Position();
    Steps(50);
    // Without a target the step does nothing at all: even the automatic spin leaves the angle at
    // 30.
    EXPECT_NEAR(c.x, 30.0f, 1e-3f);
    EXPECT_TRUE(engine::ApproximatelyEqual(at, c.Object().transform.Position()));
}

TEST_F(RotateCamTest, RotateSpinsItsObjectAtAHundredDegreesASecond) {
    SceneObject& o = SceneObject::Create("Turntable");
    o.transform.SetRotation(engine::EulerDegrees(0.0f, 30.0f, 0.0f));
    o.AddComponent<game::CameraScaler>();
    auto& spin = o.AddComponent<game::Rotate>();
    Frames(1);
    RunSeconds(0.5f);
    // The first frame turns the object too, so the total is 31 frames: 30 + 100 x 31/60, about
    // 81.67 degrees.
    EXPECT_NEAR(spin.angle.y, 30.0f + 100.0f * (0.5f + 1.0f / 60.0f), 1e-3f);
    EXPECT_TRUE(engine::ApproximatelyEqual(o.transform.Rotation(), engine::EulerDegrees(spin.angle)));
}

}  // namespace
