/*
 * Checks the level's intro camera, the trigger that starts slow motion, and the vehicle chase
 * camera. The first fixture builds a level, an intro with placeholder parts and sounds, and a
 * follow camera; its tests call the intro's methods directly, in the order of a countdown, and
 * then run time to see the delayed effects. The trigger is given neither the level nor the camera,
 * yet changes both as well as the global time scale. The second fixture is separate and drives the
 * chase camera with key taps and a kinematic car.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/StartCamScript.h"
#include "game/cameras/VehicleCamera.h"
#include "game/stunt/GameManagerScript.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class StartCamScriptTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().BeginBuild();
        SceneObject& levelObject = SceneObject::Create("Level");
        level = levelObject.AddComponent<game::GameManagerScript>();
        level->resetBtn = levelObject.CreateChild("Reset").AddComponent<engine::Button>();
        SceneObject& introObject = SceneObject::Create("IntroCamera");
        intro = introObject.AddComponent<game::StartCamScript>();
        // The loop goes over the addresses of the intro's own fields, so each one receives a new
        // object. All start hidden, which lets a test tell that a call has shown one.
        for (auto* o : {&intro->Controls, &intro->StartArrows, &intro->c1, &intro->c2, &intro->c3, &intro->go,
                        &intro->FadePanel, &intro->fadepanel2}) {
            *o = SceneObject::Create("Part");
            (*o)->SetActive(false);
        }
        for (auto* s : {&intro->a1, &intro->a2, &intro->a3, &intro->gosound})
            *s = SceneObject::Create("Sound").AddComponent<engine::AudioSource>(
                engine::AudioSourceDesc{.clip = engine::MakeClip("Beep", std::vector<float>(44100, 0.5f))});
        SceneObject& camObject = SceneObject::Create("Camera");
        camera = camObject.AddComponent<game::CameraFollow>();
        // The target is set directly, as this camera has no vehicle view to take one from.
        camera->target = SceneObject::Create("LookAt");
        Rt().EndBuild();
        Frames(1);
    }
    engine::Ref<game::GameManagerScript> level;
    engine::Ref<game::StartCamScript> intro;
    engine::Ref<game::CameraFollow> camera;
};

TEST_F(StartCamScriptTest, TheCountdownShowsItsPicturesAndPlaysItsSounds) {
    // No frames run in this test, so each call must take effect immediately. The pictures add up
    // until hideAllCounts clears all four together.
    intro->play3sound();
    EXPECT_TRUE(intro->a3->IsPlaying());
    intro->c2Active();
    intro->play2sound();
    EXPECT_TRUE(intro->c2->ActiveSelf());
    EXPECT_TRUE(intro->a2->IsPlaying());
    intro->c1Active();
    intro->play1sound();
    intro->goActive();
    intro->playgosound();
    EXPECT_TRUE(intro->c1->ActiveSelf());
    EXPECT_TRUE(intro->go->ActiveSelf());
    EXPECT_TRUE(intro->a1->IsPlaying());
    EXPECT_TRUE(intro->gosound->IsPlaying());
    intro->hideAllCounts();
    for (auto* o : {&intro->c1, &intro->c2, &intro->c3, &intro->go}) EXPECT_FALSE((*o)->ActiveSelf());
    intro->ActiveFadePanel();
    intro->ActiveFadePanel2();
    EXPECT_TRUE(intro->FadePanel->ActiveSelf());
    EXPECT_TRUE(intro->fadepanel2->ActiveSelf());
    intro->HideFadePanel();
    intro->HideFadePanel2();
    EXPECT_FALSE(intro->FadePanel->ActiveSelf());
    EXPECT_FALSE(intro->fadepanel2->ActiveSelf());
}

TEST_F(StartCamScriptTest, TheEndOfTheIntroStartsTheLevelAndTheCameraGoesASecondAndAHalfLater) {
    intro->goActive();
    // The level starts and the controls appear at once, but only the component is switched off.
    // The object stays for another second and a half, and the hiding must still happen although
    // the component is disabled.
    intro->HideCam();
    EXPECT_TRUE(game::GameManagerScript::GameStart);
    EXPECT_FALSE(intro->Enabled());
    EXPECT_TRUE(intro->Controls->ActiveSelf());
    EXPECT_TRUE(intro->StartArrows->ActiveSelf());
    RunSeconds(1.4f);
    EXPECT_TRUE(intro->Object().ActiveSelf());
    EXPECT_TRUE(intro->go->ActiveSelf());
    // 1.4 s and 0.15 s bracket the delay of 1.5 s from both sides.
    RunSeconds(0.15f);
    EXPECT_FALSE(intro->Object().ActiveSelf());
    EXPECT_FALSE(intro->go->ActiveSelf());
}

TEST_F(StartCamScriptTest, TheSlowMotionTriggerFiresOnceForTwoPassesWithinTwoSeconds) {
    SceneObject& triggerObject = SceneObject::Create("Slomo");
    triggerObject.transform.SetPosition({0.0f, -100.0f, 0.0f});
    auto& trigger = triggerObject.AddComponent<game::SlomoCamScript>();
    SceneObject& car = SceneObject::Create("Car");
    // The trigger reacts to the tag of the object that owns the collider; the test after this one
    // uses another tag and sees no change.
    car.SetTag("Player");
    auto& collider = car.AddComponent<engine::BoxCollider>();
    trigger.OnTriggerEnter(collider);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.4f);
    EXPECT_FALSE(level->resetBtn->interactable);
    // The follow camera's angle has flipped from 90 to -90, which shows that one swing has begun.
    // A second swing would have turned it back to 90.
    EXPECT_EQ(camera->Rotationangel, -90);
    EXPECT_FALSE(triggerObject.ActiveSelf());
    // A second pass while it is away changes nothing.
    if (triggerObject.ActiveInHierarchy()) trigger.OnTriggerEnter(collider);
    EXPECT_EQ(camera->Rotationangel, -90);
    RunSeconds(3.3f);  // 1.3 s of game time at 0.4: the swing gives normal time back
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_TRUE(level->resetBtn->interactable);
    // Time has run at full speed since about 3.25 real seconds, so the game time since the pass is
    // now about 2.85 s, beyond the 2 s after which the trigger returns.
    RunSeconds(1.5f);
    EXPECT_TRUE(triggerObject.ActiveSelf()) << "ready again 2 s of game time after the pass";
}

TEST_F(StartCamScriptTest, OnlyThePlayerSlowsTime) {
    SceneObject& triggerObject = SceneObject::Create("Slomo");
    auto& trigger = triggerObject.AddComponent<game::SlomoCamScript>();
    SceneObject& other = SceneObject::Create("Traffic");
    other.SetTag("Traffic");
    trigger.OnTriggerEnter(other.AddComponent<engine::BoxCollider>());
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_TRUE(triggerObject.ActiveSelf());
}

// ---- VehicleCamera ----

class VehicleCameraTest : public testsupport::RuntimeFixture {
protected:
    // The chase camera gets its target before its first frame. The car is kinematic and without
    // gravity, so only the tests and the camera's righting move it.
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& car = SceneObject::Create("Car");
        body = car.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 100.0f, .useGravity = false, .isKinematic = true});
        vehicle = car;
        SceneObject& camObject = SceneObject::Create("Chase");
        chase = camObject.AddComponent<game::VehicleCamera>();
        chase->target = car;
        Frames(1);
    }
    // Holds the key for one frame and then runs one with it up, so that repeated taps of the same
    // key are separate presses.
    void Tap(const char* key) {
        Rt().input.PressKey(key);
        Frames(1);
        Rt().input.ReleaseKey(key);
        Frames(1);
    }
    engine::Ref<SceneObject> vehicle;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<game::VehicleCamera> chase;
};

TEST_F(VehicleCameraTest, TheKeyCyclesTheChaseViewAndEachFixedView) {
    for (int i = 0; i < 3; ++i) {
        SceneObject& view = SceneObject::Create("View");
        view.transform.SetPosition({10.0f * static_cast<float>(i + 1), 3.0f, 0.0f});
        chase->cameraSwitchView.emplace_back(view);
    }
    // Three fixed views and the chase view make four states. Position 0 is the chase view and
    // position n is the n-th fixed view, placed at x = 10n, so the fourth tap wraps to 0.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int e : expected) {
        Tap("c");
        EXPECT_EQ(chase->Switch, e);
        if (e > 0) {
            EXPECT_TRUE(engine::ApproximatelyEqual(chase->Object().transform.Position(), Vec3(10.0f * static_cast<float>(e), 3.0f, 0.0f)));
        }
    }
}

TEST_F(VehicleCameraTest, TheChaseViewSitsBehindUnlessSomethingOnTheMaskIsInTheWay) {
    // Gives the chase view time to settle at its distance of 5 from a pivot 1 m above the car.
    RunSeconds(2.0f);
    const Vec3 pivot = vehicle->transform.Position() + Vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(glm::length(chase->Object().transform.Position() - pivot), 5.0f, 0.01f);
    SceneObject& wall = SceneObject::Create("Wall");
    wall.SetLayer(3);
    // The wall stands 2 m behind the car, between it and the camera, and at 10 m wide and high it
    // cannot be missed by the line of sight.
    wall.transform.SetPosition({0.0f, 1.0f, -2.0f});
    wall.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {10.0f, 10.0f, 0.2f}});
    Frames(2);
    EXPECT_NEAR(glm::length(chase->Object().transform.Position() - pivot), 5.0f, 0.01f) << "the mask is empty";
    // The mask holds one bit per layer, so bit 3 makes the wall on layer 3 count. The camera must
    // then stay in front of it, less than 2.5 from the pivot.
    chase->lineOfSightMask = 1u << 3;
    Frames(2);
    EXPECT_LT(glm::length(chase->Object().transform.Position() - pivot), 2.5f);
}

TEST_F(VehicleCameraTest, RightingWorksOnceEveryTwoSeconds) {
    vehicle->transform.SetRotation(engine::EulerDegrees(0.0f, 0.0f, 80.0f));
    // The body gets the same rotation as the transform, so that the two agree about the car's 80
    // degree roll when the key is pressed.
    body->SetRotation(vehicle->transform.Rotation());
    Tap("g");
    // The waiting time starts at 2 s and the tap's own frames use up a little of it, hence the
    // tolerance.
    EXPECT_NEAR(chase->restTime, 2.0f, 0.05f);
    // Righting removes roll and pitch and takes its heading from the camera, not from the car.
    EXPECT_LT(engine::Angle(vehicle->transform.Rotation(), engine::EulerDegrees(0.0f, chase->Object().transform.EulerAngles().y, 0.0f)), 1.0f);
    vehicle->transform.SetRotation(engine::EulerDegrees(0.0f, 0.0f, 80.0f));
    body->SetRotation(vehicle->transform.Rotation());
    Tap("g");
    EXPECT_NEAR(engine::DeltaAngle(0.0f, vehicle->transform.EulerAngles().z), 80.0f, 0.5f) << "within 2 s it does not right again";
    RunSeconds(2.0f);
    // The waiting time stops at exactly zero and does not run on below it.
    EXPECT_FLOAT_EQ(chase->restTime, 0.0f);
}

}  // namespace
