/*
 * Checks the follow camera by stepping a simulated runtime and reading the camera's public state
 * and pose. The fixture builds a car with view settings, a camera and a level between BeginBuild
 * and EndBuild, then runs one frame so that the camera has taken its settings before a test
 * begins. Tests move the car's transform, press keys or call the camera directly, and then run
 * frames to let the result show. Time scale, the level instance and the vehicle's rigidbody are
 * reached through statics, so several tests check effects outside the camera itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/cameras/CameraFollow.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/stunt_physics/VehicleView.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CameraFollow;
using Mode = game::CameraFollow::Mode;

// A vehicle (a kinematic body with a view configuration) and the camera following it.
class CameraFollowTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().BeginBuild();
        SceneObject& car = SceneObject::Create("Car");
        // Kinematic and free of gravity, so the car stays exactly where Drive puts it. The parking
        // test also relies on this starting state to see the body being freed.
        body = car.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        look = car.CreateChild("LookAt");
        look->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
        auto& view = car.AddComponent<packages::stunt_physics::VehicleView>();
        view.lookAtPoint = look;
        view.orbitViewPoint = look;
        view.viewDistance = 8.0f;
        view.viewHeight = 3.0f;
        vehicle = car;
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform.SetPosition({0.0f, 4.0f, -8.0f});
        camera = cam.AddComponent<CameraFollow>();
        camera->vehicleView = view;
        tutorial = SceneObject::Create("Tutorial");
        tutorial->SetActive(false);
        camera->Tutorial = tutorial;
        SceneObject& levelObject = SceneObject::Create("Level");
        auto& level = levelObject.AddComponent<game::GameManagerScript>();
        level.resetBtn = levelObject.CreateChild("Reset").AddComponent<engine::Button>();
        Rt().EndBuild();
        // A static member, so every set-up must point it at the body of its own test, here before
        // the first frame runs.
        game::VehicleManagerScript::_rigidbody = body;
        Frames(1);
    }
    // DeltaAngle from zero gives a signed angle, so a yaw stored as 270 reads as -90 and the two
    // swing sides can be told apart.
    float LookYaw() const { return engine::DeltaAngle(0.0f, engine::ToEulerDegrees(look->transform.LocalRotation()).y); }
    // Moves the car by hand in steps of a sixtieth of a second and runs a frame after each, so the
    // camera sees steady motion. At 10 m/s for 6 s that is 360 frames and 60 m.
    void Drive(Vec3 velocity, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            vehicle->transform.SetPosition(vehicle->transform.Position() + velocity / 60.0f);
            Frames(1);
        }
    }

    engine::Ref<SceneObject> vehicle, look, tutorial;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<CameraFollow> camera;
};

TEST_F(CameraFollowTest, TakesTheVehiclesViewAtStart) {
    EXPECT_EQ(camera->target.Get(), look.Get());
    EXPECT_FLOAT_EQ(camera->smoothFollowSettings.distance, 8.0f);
    EXPECT_FLOAT_EQ(camera->smoothFollowSettings.height, 3.0f);
    EXPECT_FLOAT_EQ(camera->m_orbitDistance, 8.0f);
    EXPECT_EQ(camera->Rotationangel, 90);
    EXPECT_EQ(CameraFollow::instance.Get(), camera.Get());
}

TEST_F(CameraFollowTest, TheKeyTogglesFollowAndOrbitButNotFixedAndTheButtonStepsUp) {
    Rt().input.PressKey("c");
    Frames(1);
    Rt().input.ReleaseKey("c");
    EXPECT_EQ(camera->mode, Mode::MouseOrbit);
    camera->mode = Mode::Fixed;
    // A frame with the key up separates the two presses, so the next one counts as a new press.
    Frames(1);
    Rt().input.PressKey("c");
    Frames(1);
    Rt().input.ReleaseKey("c");
    EXPECT_EQ(camera->mode, Mode::Fixed);
    // From Fixed the button goes to SmoothFollow, and from there it only swaps SmoothFollow and
    // MouseOrbit; it does not lead back to Fixed.
    camera->CameraButtonClicked();
    EXPECT_EQ(camera->mode, Mode::SmoothFollow);
    EXPECT_TRUE(tutorial->ActiveSelf());
    camera->CameraButtonClicked();
    EXPECT_EQ(camera->mode, Mode::MouseOrbit);
    camera->CameraButtonClicked();
    EXPECT_EQ(camera->mode, Mode::SmoothFollow);
}

TEST_F(CameraFollowTest, FollowsFromBehindAtItsDistanceAndLooksAtTheVehicle) {
    // Six seconds of straight driving let the smoothing settle before the distance and height are
    // measured.
    Drive({0.0f, 0.0f, 10.0f}, 6.0f);
    const Vec3 cam = camera->Object().transform.Position();
    const Vec3 target = look->transform.Position();
    EXPECT_NEAR(target.z - cam.z, 8.0f, 0.3f);
    EXPECT_NEAR(cam.x, target.x, 0.1f);
    EXPECT_NEAR(cam.y, target.y + 3.0f, 0.3f);
    // The camera aims 1.5 above the look-at point, not at the point itself. A dot product of 0.999
    // allows an error of about 2.5 degrees.
    const Vec3 aim = glm::normalize(target + Vec3(0.0f, 1.5f, 0.0f) - cam);
    EXPECT_GT(glm::dot(camera->Object().transform.Forward(), aim), 0.999f);
}

TEST_F(CameraFollowTest, ASlowVehicleDoesNotTurnTheFollowYaw) {
    Drive({0.0f, 0.0f, 10.0f}, 2.0f);
    const float before = camera->m_smoothTargetAngle;
    // At 0.8 m/s sideways the heading differs by 90 degrees from before, yet the follow angle must
    // stay exactly the same; the speed is too low to count as a direction.
    Drive({0.8f, 0.0f, 0.0f}, 2.0f);
    EXPECT_FLOAT_EQ(camera->m_smoothTargetAngle, before);
    // The same heading at 10 m/s does turn it. The angle is on its way to 90, so passing 60 is
    // enough.
    Drive({10.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_GT(camera->m_smoothTargetAngle, 60.0f);
}

TEST_F(CameraFollowTest, SlowMotionSwingsAlternateSidesAndGiveBackNormalTime) {
    // The side changes sign with each call: the stored angle starts at 90, the first swing shows
    // -90 and the second 90. Both passes use one camera, so the second also proves that the first
    // left nothing behind.
    for (float side : {-90.0f, 90.0f}) {
        game::GameManagerScript::instance->resetBtn->interactable = false;
        engine::Time::SetScale(0.4f);
        const float before = camera->smoothFollowSettings.distance;
        camera->SlomoEffect();
        EXPECT_NEAR(LookYaw(), side, 0.01f);
        RunSeconds(2.0f);  // 0.8 s of game time: still swinging out
        EXPECT_GT(camera->smoothFollowSettings.distance, before + 3.0f);
        EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.4f);
        // Brings the total to 3.3 real seconds, or 1.32 s of game time at 0.4, just past the 1.3 s
        // at which the swing ends.
        RunSeconds(1.3f);
        EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f) << "1.3 s of game time is 3.25 real seconds";
        EXPECT_NEAR(LookYaw(), 0.0f, 0.01f);
        EXPECT_TRUE(game::GameManagerScript::instance->resetBtn->interactable);
        // The distance eases back after time is normal again, so it gets another second before it
        // is compared with its starting value.
        RunSeconds(1.0f);
        EXPECT_FALSE(camera->rotateCamSlomo);
        EXPECT_NEAR(camera->smoothFollowSettings.distance, before, 0.1f);
    }
}

TEST_F(CameraFollowTest, TheSlowMotionEndsEvenWhenTheLevelEndsInsideIt) {
    engine::Time::SetScale(0.4f);
    camera->SlomoEffect();
    RunSeconds(1.0f);
    game::GameManagerScript::instance->ShowGameComplete();
    // With the first second this makes 3.5 real seconds, past the 3.25 that the swing lasts at
    // 0.4, so completing the level must not cancel the return to normal time.
    RunSeconds(2.5f);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(CameraFollowTest, TheParkingSwingHoldsItsAngleSevenSecondsThenFreesTheVehicle) {
    camera->changeCamfor_Parking(140.0f);
    EXPECT_NEAR(LookYaw(), 140.0f, 0.01f);
    // 6.9 s and then 0.2 s more bracket the seven-second hold from both sides.
    RunSeconds(6.9f);
    EXPECT_NEAR(LookYaw(), 140.0f, 0.01f);
    EXPECT_TRUE(body->IsKinematic());
    RunSeconds(0.2f);
    EXPECT_NEAR(LookYaw(), 0.0f, 0.01f);
    EXPECT_FALSE(body->IsKinematic());
}

TEST_F(CameraFollowTest, TheOrbitClampsItsPitchAndDistance) {
    camera->mode = Mode::MouseOrbit;
    camera->orbitSettings.distance = 200.0f;
    // A negative axis raises the pitch and a positive one lowers it. The second run has to cover
    // all 100 degrees from 80 down to -20 within its second.
    Rt().input.SetVirtualAxis("Vertical", -1.0f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(camera->m_orbitY, 80.0f);
    EXPECT_FLOAT_EQ(camera->orbitSettings.distance, 50.0f);
    Rt().input.SetVirtualAxis("Vertical", 1.0f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(camera->m_orbitY, -20.0f);
    camera->orbitSettings.distance = 1.0f;
    RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(camera->orbitSettings.distance, 5.0f);
}

TEST_F(CameraFollowTest, WithNoLookAtPointNeitherModeMovesTheCamera) {
    // Cleared after the set-up frame, because the camera takes its target from the vehicle view at
    // start. The car then drives 5 m in each mode, so a camera that still followed would visibly
    // move.
    camera->target = {};
    const Vec3 before = camera->Object().transform.Position();
    for (Mode mode : {Mode::SmoothFollow, Mode::MouseOrbit}) {
        camera->mode = mode;
        Drive({0.0f, 0.0f, 10.0f}, 0.5f);
        EXPECT_TRUE(engine::ApproximatelyEqual(camera->Object().transform.Position(), before));
    }
}

}  // namespace
