/*
 * Hands triggers directly to the car script's handler and checks what coins, checkpoints and falls
 * do to the level and the vehicle. SetUp builds the level, marks the game as started and adds the
 * script to the selected car. Touch then creates a tagged trigger and reports it as entered. Much
 * of the state lives in static members of the manager classes, and the fall test depends on the
 * order of its steps, since each fall has a different outcome.
 */
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "game/stunt/CarScript.h"
#include "tests/game/stunt/StuntLevelFixture.h"

namespace {

using engine::SceneObject;
using game::GameManagerScript;

class CarScriptTest : public stunttest::StuntLevelFixture {
protected:
    void SetUp() override {
        StuntLevelFixture::SetUp();
        Build();
        GameManagerScript::GameStart = true;
        // Build must come first, because the selected car does not exist until the vehicle manager
        // has made it.
        car = game::VehicleManagerScript::SelectedCar->AddComponent<game::CarScript>();
        Frames(1);
    }
    // A trigger of `tag` the vehicle has just entered.
    engine::Collider& Touch(const char* tag, const char* name = "Zone") {
        SceneObject& o = SceneObject::Create(name);
        o.SetTag(tag);
        o.transform.SetPosition({100.0f, -50.0f, 0.0f});  // where the falling test vehicle never goes
        auto& collider = o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
        // The handler is called directly, so no physics contact is needed. The collider is
        // returned so that a test can enter the same trigger again.
        car->OnTriggerEnter(collider);
        return collider;
    }
    engine::Ref<game::CarScript> car;
};

TEST_F(CarScriptTest, CoinsAddTenEachAndHide) {
    // Each pass uses a new coin, which must be inactive as soon as the handler returns; ten coins
    // of 10 make 100.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Touch("coin").Object().ActiveSelf());
    EXPECT_EQ(level->coinsCount, 100);
    EXPECT_EQ(Text(level->coinsPickText), "100");
}

TEST_F(CarScriptTest, ACheckpointBecomesWhereAResetPutsTheVehicle) {
    SceneObject& point = Touch("point").Object();
    // Moved after the touch on purpose: the manager keeps the object itself, so a reset uses where
    // it is then, even though it is inactive.
    point.transform.SetPosition({3.0f, 0.0f, 50.0f});
    point.transform.SetRotation(engine::EulerDegrees(12.0f, 30.0f, -8.0f));
    EXPECT_FALSE(point.ActiveSelf());
    EXPECT_EQ(game::VehicleManagerScript::lastpointPosition.Get(), &point);
    // Without some speed beforehand, the check for rest below would prove nothing.
    game::VehicleManagerScript::_rigidbody->SetVelocity({4.0f, 1.0f, 9.0f});
    game::VehicleManagerScript::instance->ResetVehicle();
    // Upright on the checkpoint's heading, 1.6 above it, at rest.
    SceneObject& vehicle = *game::VehicleManagerScript::SelectedCar;
    const engine::Vec3 at = vehicle.transform.Position();
    EXPECT_NEAR(at.x, 3.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1.6f, 1e-3f);
    EXPECT_NEAR(at.z, 50.0f, 1e-3f);
    const engine::Vec3 angles = vehicle.transform.EulerAngles();
    // The checkpoint's tilts of 12 and -8 degrees are dropped and only its heading of 30 is kept.
    EXPECT_NEAR(angles.x, 0.0f, 0.01f);
    EXPECT_NEAR(angles.y, 30.0f, 0.01f);
    EXPECT_NEAR(angles.z, 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(game::VehicleManagerScript::_rigidbody->Velocity()), 0.0f, 1e-4f);
    EXPECT_TRUE(Shown(level->FadePanel));
}

TEST_F(CarScriptTest, TheFirstFallOffersASecondChanceTheSecondTheReviveAndAFallAfterTheReviveFails) {
    SceneObject& plane = Touch("Finish", "FallPlane").Object();
    EXPECT_TRUE(Shown(level->chancePanel));
    EXPECT_FALSE(plane.ActiveSelf());
    EXPECT_FALSE(Shown(level->ResetVideoPanel));
    // Just over the one second after which the plane returns; until then it cannot be touched
    // again.
    RunSeconds(1.05f);
    EXPECT_TRUE(plane.ActiveSelf()) << "the plane is back a second later";

    car->OnTriggerEnter(*plane.GetComponent<engine::Collider>());
    EXPECT_TRUE(Shown(level->ResetVideoPanel));
    EXPECT_FALSE(plane.ActiveSelf());
    EXPECT_FALSE(GameManagerScript::GameComplete);

    // Stands for a video watched to its end, which brings the plane back at once.
    level->ResetVehicleOnVideoWatched();
    EXPECT_TRUE(plane.ActiveSelf());
    // Longer than the six-second revive countdown, so a countdown still running would have failed
    // the level by now.
    RunSeconds(7.0f);
    EXPECT_FALSE(GameManagerScript::GameComplete);

    // The third fall finds both chances used and ends the game at once.
    car->OnTriggerEnter(*plane.GetComponent<engine::Collider>());
    EXPECT_TRUE(GameManagerScript::GameComplete);
    EXPECT_TRUE(Shown(level->faildimage));
}

}  // namespace
