/*
 * Exercises the camera that follows a bicycle and also drives it. The fixture attaches a
 * BicycleCamera to the bicycle, and input then flows from the keyboard, or from the camera's own
 * fields when the game holds the input, through the camera to the bicycle's controller. One group
 * of tests measures where the camera rests, how smoothly it moves and how it avoids solid
 * colliders such as a bus or a wall. Another checks that input reaches the right bicycle and stops
 * when it is zeroed, disabled or moved to a new target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "tests/packages/bike_physics/BikeFixture.h"

namespace biketest {
namespace {

using packages::bike_physics::BicycleCamera;
using packages::bike_physics::BicycleCameraDesc;
using packages::bike_physics::CameraView;

// Adds a camera that already targets the fixture's bicycle, so the tests begin with it in place
// behind the rider.
class BicycleCameraTest : public BikeFixture {
protected:
    // The base set-up has to run first, because bikeObject is needed as the target. The single
    // frame lets the camera update once before a test looks at it.
    void SetUp() override {
        BikeFixture::SetUp();
        cameraObject = &engine::SceneObject::Create("BikeCamera");
        camera = &cameraObject->AddComponent<BicycleCamera>();
        camera->SetTarget(*bikeObject);
        Frames(1);
    }

    // Where the first view rests behind the bicycle.
    engine::Vec3 Rest() const {
        const CameraView view = BicycleCameraDesc{}.views[0];
        // The direction is flattened before it is normalised, so a bicycle pitched up or down does
        // not shorten the horizontal distance. It would break down for a bicycle pointing straight
        // up, where nothing horizontal is left.
        engine::Vec3 back = -bikeObject->transform.Forward();
        back.y = 0.0f;
        return bikeObject->transform.Position() + glm::normalize(back) * view.distance +
               engine::Vec3(0.0f, view.height, 0.0f);
    }
    engine::Vec3 CameraPosition() const { return cameraObject->transform.Position(); }
    // Pulled in over the cab it looks ahead the way the bicycle faces, at a slant down at the
    // road past the rider rather than at the cab's roof; from behind the cab the rider's head
    // stays in a 62 degree tall picture (from straight above the rider it cannot).
    void ExpectLooksAheadOverTheRider(bool riderInView) const {
        // The limits are angles in disguise: a dot product of 0.95 is about 18 degrees off the
        // bicycle's heading, and a downward component of 0.6 is about 37 degrees below the
        // horizon. The 31 degrees further down are half of the 62 degree picture.
        const engine::Vec3 f = cameraObject->transform.Forward();
        EXPECT_GT(glm::dot(glm::normalize(engine::Vec3(f.x, 0.0f, f.z)), bikeObject->transform.Forward()), 0.95f);
        EXPECT_GT(f.y, -0.6f) << "down at the roof";
        EXPECT_LT(f.y, 0.0f);
        const engine::Vec3 head = bikeObject->transform.Position() + engine::Vec3(0.0f, 1.5f, 0.0f);
        if (riderInView) {
            EXPECT_GT(glm::dot(f, glm::normalize(head - CameraPosition())), std::cos(glm::radians(31.0f)));
        }
    }

    // Plain pointers to objects created in SetUp; the fixture does not delete them.
    engine::SceneObject* cameraObject = nullptr;
    BicycleCamera* camera = nullptr;
};

TEST_F(BicycleCameraTest, IsTheInstanceAndDrivesItsTarget) {
    EXPECT_EQ(BicycleCamera::instance.Get(), camera);
    // SetTarget alone made the camera the driver; nothing else in the set-up connects the two.
    EXPECT_EQ(bike->Driver(), camera);
    EXPECT_EQ(camera->Target(), bikeObject);
}

TEST_F(BicycleCameraTest, StartsBehindTheTargetLookingAtIt) {
    EXPECT_LT(glm::length(CameraPosition() - Rest()), 1e-3f);
    const engine::Vec3 toBike = glm::normalize(bikeObject->transform.Position() - CameraPosition());
    EXPECT_GT(glm::dot(cameraObject->transform.Forward(), toBike), 0.95f);
}

TEST_F(BicycleCameraTest, FollowsARidingTargetSmoothly) {
    bike->forwardInput = 1.0f;
    // Stops the camera from reading the keys, so the values the test writes into its input fields
    // stay in force.
    camera->readInput = false;
    camera->forwardInput = 1.0f;
    float worstJump = 0.0f;
    engine::Vec3 last = CameraPosition();
    // Six seconds of riding, with the bend beginning after about 3.3 s, so the largest step covers
    // both the straight and the turn.
    for (int i = 0; i < 360; ++i) {
        Frames(1);
        worstJump = std::max(worstJump, glm::length(CameraPosition() - last));
        last = CameraPosition();
        if (i == 200) camera->steerInput = 1.0f;  // and round a bend
    }
    ASSERT_GT(glm::length(bikeObject->transform.Position()), 20.0f);
    // It trails the resting place by a little at riding speed and never leaps.
    EXPECT_LT(glm::length(CameraPosition() - Rest()), 3.0f);
    // At 60 frames a second, 0.3 m a frame is 18 m/s.
    EXPECT_LT(worstJump, 0.3f);
    const engine::Vec3 toBike = glm::normalize(bikeObject->transform.Position() - CameraPosition());
    EXPECT_GT(glm::dot(cameraObject->transform.Forward(), toBike), 0.9f);
    // Behind, not beside: it swung round with the bend.
    EXPECT_LT(glm::dot(bikeObject->transform.Forward(), CameraPosition() - bikeObject->transform.Position()), -2.0f);
}

TEST_F(BicycleCameraTest, CatchesUpWithATeleportedTargetOverTime) {
    // Moves the body 40 m sideways. One frame later more than 30 m must remain, which rules out a
    // snap, and 2.5 s later less than half a metre.
    Body().SetPosition({40.0f, 0.1f, 0.0f});
    Frames(1);
    const float gap = glm::length(CameraPosition() - Rest());
    EXPECT_GT(gap, 30.0f);  // not snapped there
    RunSeconds(2.5f);
    EXPECT_LT(glm::length(CameraPosition() - Rest()), 0.5f);
}

TEST_F(BicycleCameraTest, HoldsStillWhileTimeIsStopped) {
    Body().SetPosition({10.0f, 0.1f, 0.0f});
    // Frames still run at scale zero, but no game time passes. The target has already moved 10 m,
    // so a camera that ignored the scale would start after it.
    engine::Time::SetScale(0.0f);
    const engine::Vec3 before = CameraPosition();
    Frames(30);
    // Exact equality is intended: with no time passing, even a tiny drift counts as a failure.
    EXPECT_EQ(CameraPosition(), before);
    engine::Time::SetScale(1.0f);
    Frames(30);
    EXPECT_NE(CameraPosition(), before);
}

TEST_F(BicycleCameraTest, ViewsChangeTheDistanceAndABadIndexIsRefused) {
    camera->SetView(1);
    // Time for the camera to ease out to the new view before it is measured.
    RunSeconds(3.0f);
    const CameraView far = BicycleCameraDesc{}.views[1];
    const engine::Vec3 flatOffset = CameraPosition() - bikeObject->transform.Position();
    EXPECT_NEAR(std::hypot(flatOffset.x, flatOffset.z), far.distance, 0.1f);
    EXPECT_NEAR(flatOffset.y, far.height, 0.1f);
    engine::Log::Clear();
    // An index outside the list leaves the current view alone and logs the number it was given.
    camera->SetView(7);
    EXPECT_EQ(camera->View(), 1);
    EXPECT_TRUE(engine::Log::Contains("BicycleCamera has no view 7"));
    // Two steps from view 1 end at view 0 by wrapping round a list of three: 1, 2, 0. Adding or
    // removing a default view changes this result.
    camera->NextView();
    camera->NextView();
    EXPECT_EQ(camera->View(), 0);
}

// A key to hold down and the condition the bicycle must meet after two seconds of it.
struct KeyCase {
    const char* key;
    std::function<bool(const packages::bike_physics::BicycleController&)> moved;
};
// GoogleTest finds this by argument lookup and prints the key name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }

class BicycleCameraKeyTest : public BicycleCameraTest, public ::testing::WithParamInterface<KeyCase> {};

// Nothing here touches the controller directly: the key goes into the runtime's input, the camera
// reads it and passes it on to the bicycle.
TEST_P(BicycleCameraKeyTest, AxesDriveTheBicycle) {
    Rt().input.PressKey(GetParam().key);
    RunSeconds(2.0f);
    EXPECT_TRUE(GetParam().moved(*bike));
    Rt().input.ReleaseKey(GetParam().key);
}

// The last lambda turns the key into the test's name, which may hold only letters, digits and
// underscores. A key with a space in its name, such as "left shift", would not work in this list.
INSTANTIATE_TEST_SUITE_P(
    Keys, BicycleCameraKeyTest,
    ::testing::Values(
        KeyCase{"w", [](const auto& b) { return b.ForwardSpeed() > 2.0f && b.forwardInput == 1.0f; }},
        KeyCase{"s", [](const auto& b) { return b.ForwardSpeed() < -0.5f && b.CurrentGear() == 0; }},
        KeyCase{"d", [](const auto& b) { return b.SteerDegrees() > 20.0f; }},
        KeyCase{"a", [](const auto& b) { return b.SteerDegrees() < -20.0f; }},
        KeyCase{"space", [](const auto& b) { return b.handbrake; }}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.key); });

TEST_F(BicycleCameraTest, ShiftKeyBoostsWhilePedalling) {
    Rt().input.PressKey("w");
    // Gets the bicycle up to speed on W alone first, so that the boost is down to the shift key.
    RunSeconds(5.0f);
    Rt().input.PressKey("left shift");
    RunSeconds(1.0f);
    EXPECT_TRUE(bike->Boosting());
    Rt().input.ReleaseKey("left shift");
    RunSeconds(0.1f);
    EXPECT_FALSE(bike->Boosting());
}

TEST_F(BicycleCameraTest, ZeroedInputsStopThePedallingWhenTheGameHoldsThem) {
    camera->readInput = false;
    camera->forwardInput = 1.0f;
    camera->steerInput = 0.5f;
    RunSeconds(4.0f);
    ASSERT_GT(bike->ForwardSpeed(), 4.0f);
    camera->ZeroInputs();
    // Six frames are enough for the zeros to pass from the camera to the bicycle.
    RunSeconds(0.1f);
    EXPECT_EQ(bike->forwardInput, 0.0f);
    EXPECT_EQ(bike->steerInput, 0.0f);
    EXPECT_EQ(bike->Cadence(), 0.0f);
    // The keys no longer reach the bicycle while the game holds the input.
    Rt().input.PressKey("w");
    RunSeconds(1.0f);
    EXPECT_EQ(bike->forwardInput, 0.0f);
}

TEST_F(BicycleCameraTest, DisablingItReleasesWhatWasHeld) {
    Rt().input.PressKey("w");
    RunSeconds(1.0f);
    ASSERT_GT(bike->forwardInput, 0.9f);
    camera->SetEnabled(false);
    // Checked before another frame runs, so disabling has to clear the bicycle's input itself and
    // not leave it to a later update.
    EXPECT_EQ(bike->forwardInput, 0.0f);
    // W is still held down here; the three seconds show that the key no longer gets through.
    RunSeconds(3.0f);
    EXPECT_EQ(bike->forwardInput, 0.0f);
    EXPECT_EQ(bike->Cadence(), 0.0f);
}

TEST_F(BicycleCameraTest, ANewTargetTakesTheDrivingAwayFromTheOldOne) {
    engine::SceneObject& second = engine::SceneObject::Create("SecondBike");
    second.transform.SetPosition({5.0f, 0.1f, 0.0f});
    auto& other = packages::bike_physics::BicycleController::AddTo(second);
    camera->SetTarget(second);
    // Both driver links change inside SetTarget, before any frame: the new bicycle gains the
    // camera and the old one is left with no driver.
    EXPECT_EQ(other.Driver(), camera);
    EXPECT_EQ(bike->Driver(), nullptr);
    Rt().input.PressKey("w");
    RunSeconds(2.0f);
    EXPECT_GT(other.ForwardSpeed(), 2.0f);
    EXPECT_LT(std::abs(bike->ForwardSpeed()), 0.2f);
}

// A box standing on the ground, solid, at `centre`.
engine::SceneObject& Wall(const char* name, engine::Vec3 centre, engine::Vec3 size) {
    // The size is the full extent and the position is the middle, so a box stands on the ground
    // when centre.y is half its height, as with the bus: 1.6 for 3.2.
    engine::SceneObject& wall = engine::SceneObject::Create(name);
    wall.transform.SetPosition(centre);
    wall.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = size});
    return wall;
}

// True when the camera's clearance sphere touches any solid collider but the bicycle's own.
bool CameraInsideSomething(const BicycleCamera& camera, const engine::SceneObject& bike) {
    // The sphere is shrunk by 5% so that resting exactly against a surface does not count as being
    // inside it. Triggers are ignored because they are not solid.
    return !engine::PhysicsWorld::Current()
                .OverlapSphere(camera.ObjectTransform().Position(), camera.ClearanceRadius() * 0.95f, engine::kAllLayers,
                               engine::TriggerQuery::Ignore, &bike)
                .empty();
}

TEST_F(BicycleCameraTest, PullsInFrontOfABusThatDrivesUpBehindAndEasesOutWhenItTurnsAway) {
    // A bus three metres tall, as wide as a lane, driving up behind at a crawl.
    engine::SceneObject& bus = Wall("Bus", {0.0f, 1.6f, -20.0f}, {2.5f, 3.2f, 11.0f});
    // Kinematic, so it goes where the test puts it and is not pushed about by forces.
    bus.AddComponent<engine::Rigidbody>(engine::BodyDesc{.isKinematic = true});
    float worstStep = 0.0f;
    engine::Vec3 last = CameraPosition();
    // Five seconds. The bus covers the 11.9 m from -20 to -8.1 at 3 m/s in about 4 s, then stands
    // still for the last second so the camera can settle.
    for (int i = 0; i < 300; ++i) {
        // It stops with its front a metre and a half behind the bicycle's cab.
        const float z = std::min(-20.0f + 3.0f * static_cast<float>(i) / 60.0f, -8.1f);
        bus.transform.SetPosition({0.0f, 1.6f, z});
        Frames(1);
        // Asserted in each frame, because passing through the bus on the way would not show in the
        // final position.
        ASSERT_FALSE(CameraInsideSomething(*camera, *bikeObject)) << "frame " << i;
        worstStep = std::max(worstStep, glm::length(CameraPosition() - last));
        last = CameraPosition();
    }
    EXPECT_LT(worstStep, 0.25f) << "it was pulled in smoothly";
    // The bus's front is at -8.1 + 11 / 2 = -2.6; half a clearance radius is allowed as slack.
    EXPECT_GT(CameraPosition().z, -2.6f - camera->ClearanceRadius() * 0.5f) << "in front of the bus";
    EXPECT_LT(CameraPosition().z, bikeObject->transform.Position().z) << "still behind the rider";
    ExpectLooksAheadOverTheRider(true);

    // The bus turns off: the camera goes back out over a while, not in one jump.
    bus.transform.SetPosition({30.0f, 1.6f, -8.1f});
    Frames(1);
    // Still compares with the position from the loop's last frame, so it measures just the step
    // caused by the bus leaving.
    const float firstStep = glm::length(CameraPosition() - last);
    EXPECT_LT(firstStep, 0.5f);
    RunSeconds(3.0f);
    EXPECT_LT(glm::length(CameraPosition() - Rest()), 0.05f);
}

TEST_F(BicycleCameraTest, AgainstAWallItRisesOverTheRiderInsteadOfEnteringEither) {
    // One metre thick and centred at -2, so its near face is at z = -1.5, the limit used below.
    Wall("Wall", {0.0f, 3.0f, -2.0f}, {20.0f, 6.0f, 1.0f});  // a building face half a metre behind the cab
    camera->SnapToTarget();
    // Checked straight after the snap, with no frame in between, so the snap itself must already
    // avoid the wall.
    EXPECT_FALSE(CameraInsideSomething(*camera, *bikeObject));
    // Above the rider's own body, not in it.
    EXPECT_GT(CameraPosition().y, 2.0f);
    EXPECT_GT(CameraPosition().z, -1.5f);
    RunSeconds(1.0f);
    EXPECT_FALSE(CameraInsideSomething(*camera, *bikeObject));
    EXPECT_GT(CameraPosition().z, -1.5f) << "on the rider's side of the wall";
    ExpectLooksAheadOverTheRider(false);
}

TEST_F(BicycleCameraTest, KeepsItsNearPlaneClearOfWalls) {
    // With a 62 degree tall picture the near plane is 0.3 x tan(31) = 0.18 m half high and, at
    // 2400 x 1080, 0.40 m half wide. Its corners are then sqrt(0.3² + 0.18² + 0.40²) = 0.53 m from
    // the camera.
    auto& view = cameraObject->AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 62.0f, .nearClip = 0.3f});
    engine::Camera::SetScreenSize({2400.0f, 1080.0f});
    // The corners of a 0.3 m near plane at 20:9 reach half a metre out.
    EXPECT_GT(camera->ClearanceRadius(), 0.5f);
    // At 0.05 m the corners reach only about 0.09 m, so the described clearance takes over as the
    // lower limit.
    view.SetClipPlanes(0.05f, 100.0f);
    EXPECT_FLOAT_EQ(camera->ClearanceRadius(), BicycleCameraDesc{}.clearance);
}

TEST_F(BicycleCameraTest, BadDescriptionFieldsLogAndKeepDefaults) {
    engine::Log::Clear();
    BicycleCameraDesc desc;
    desc.views.clear();
    desc.positionDamping = 0.0f;
    desc.clearance = -1.0f;
    // Comparisons with NaN are false, so a check written as "zero or less" would let this value
    // through.
    desc.pullOutDamping = std::nanf("");
    // Validation happens in the constructor, so a bare component without a scene object is enough
    // here.
    BicycleCamera bad(desc);
    EXPECT_TRUE(engine::Log::Contains("BicycleCameraDesc.views is empty"));
    EXPECT_TRUE(engine::Log::Contains("BicycleCameraDesc.positionDamping"));
    EXPECT_TRUE(engine::Log::Contains("BicycleCameraDesc.clearance"));
    EXPECT_TRUE(engine::Log::Contains("BicycleCameraDesc.pullOutDamping"));
    EXPECT_EQ(bad.ViewCount(), static_cast<int>(BicycleCameraDesc{}.views.size()));
}

}  // namespace
}  // namespace biketest
