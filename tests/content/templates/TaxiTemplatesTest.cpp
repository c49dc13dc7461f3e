/*
 * Checks the taxi templates piece by piece: the parts and links the ride depends on, settling and
 * riding straight, and the door's animation. The parameterised tests spawn one model on flat
 * ground through Spawn; the plain ones below them compare the whole model list, its spec figures
 * and the showroom build. Model, template and spec lists are matched by index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/city/CityLook.h"
#include "content/templates/TaxiTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "game/ride/CarPoints.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/PointsController.h"
#include "game/vehicle/Padel.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::bike_physics::BicycleController;

// Runs its tests once per taxi model; the parameter is the model's index. The fixture supplies the
// runtime and flat ground, and a test calls Spawn when it wants the taxi.
class TaxiTemplate : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<int> {
protected:
    // The base set-up runs first, because the ground can't be created before the runtime is there.
    // The box's top face ends up at y = 0.
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& ground = SceneObject::Create("Ground");
        ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {400.0f, 1.0f, 400.0f}});
    }
    // Starts the taxi half a unit above the ground, so a test that measures its stance must first
    // let it drop and settle.
    SceneObject& Spawn() {
        templates = content::TaxiTemplates();
        return templates[static_cast<std::size_t>(GetParam())].Instantiate({0.0f, 0.5f, 0.0f});
    }
    // Keeps the list that Spawn instantiates from for the rest of the test rather than as a
    // temporary.
    std::vector<engine::Template> templates;
};

TEST_P(TaxiTemplate, CarriesEveryPartTheRideUses) {
    SceneObject& taxi = Spawn();
    EXPECT_EQ(taxi.Tag(), "Player");
    auto* bike = taxi.GetComponent<BicycleController>();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(taxi.GetComponent<engine::Rigidbody>(), nullptr);
    ASSERT_NE(taxi.GetComponent<engine::RaycastVehicle>(), nullptr);
    EXPECT_EQ(taxi.GetComponent<engine::RaycastVehicle>()->WheelCount(), 3);
    EXPECT_EQ(bike->wheelVisuals.size(), 3u);
    EXPECT_TRUE(bike->leanBody);

    auto* points = taxi.GetComponent<game::CarPoints>();
    ASSERT_NE(points, nullptr);
    // These links are followed in the lines below, so a missing one ends the test instead of
    // crashing it.
    ASSERT_TRUE(points->DoorPosition && points->SittingPosition && points->ExitPosition && points->Door &&
                points->PointsController && points->mapPath);
    EXPECT_EQ(points->DoorPosition->Tag(), "doorPos");
    // The door marker exists from the start but is switched off, and its trigger collider must be
    // in place all the same.
    EXPECT_FALSE(points->DoorPosition->ActiveSelf());
    auto* doorTrigger = points->DoorPosition->GetComponent<engine::BoxCollider>();
    ASSERT_NE(doorTrigger, nullptr);
    EXPECT_TRUE(doorTrigger->IsTrigger());
    // The door is on the right, the customer steps off on the right, the seat is inside.
    EXPECT_GT(points->DoorPosition->transform.LocalPosition().x, 0.8f);
    EXPECT_GT(points->ExitPosition->transform.LocalPosition().x, 0.8f);
    EXPECT_LT(std::abs(points->SittingPosition->transform.LocalPosition().x), 0.1f);
    EXPECT_LT(points->SittingPosition->transform.LocalPosition().z, 0.0f) << "the seat is behind the rider";

    auto* door = points->Door->GetComponent<engine::Animator>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->HasParameter("open"));
    EXPECT_TRUE(door->HasParameter("close"));

    SceneObject& controller = *points->PointsController;
    ASSERT_NE(controller.GetComponent<game::PointsController>(), nullptr);
    auto* body = controller.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic()) << "the volume needs a body of its own, or its meetings reach the taxi";
    auto* volume = controller.GetComponent<engine::SphereCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());
    EXPECT_GE(volume->Radius(), 40.0f);
    EXPECT_EQ(controller.Layer(), content::kPickControllerLayer);
    // The path component starts disabled, though the agent it uses is already linked.
    EXPECT_FALSE(points->mapPath->Enabled());
    EXPECT_TRUE(points->mapPath->agent);

    auto* handler = taxi.GetComponent<game::PlayerTriggerHandler>();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->navPlane && handler->ikRight && handler->Arrow);
    // The handler must refer to the CarPoints on this same taxi, not merely to some CarPoints.
    EXPECT_EQ(handler->carpoints.Get(), points);
    EXPECT_FALSE(handler->navPlane->ActiveSelf());
    EXPECT_NE(handler->navPlane->GetComponent<engine::NavMeshSource>(), nullptr);
    EXPECT_TRUE(handler->ikRight->transform.IsChildOf(points->Door->transform)) << "the hand goes to the door";
}

TEST_P(TaxiTemplate, SettlesOnItsThreeWheelsAndRidesAhead) {
    SceneObject& taxi = Spawn();
    auto* bike = taxi.GetComponent<BicycleController>();
    // The drop from half a unit must be over before the wheels are counted and the start position
    // is taken.
    RunSeconds(1.5f);
    EXPECT_EQ(bike->GroundedWheels(), 3);
    EXPECT_LT(std::abs(bike->RollDegrees()), 3.0f);
    const Vec3 start = taxi.transform.Position();
    // Nothing but the wheels touches the ground: the body rides clear of it.
    EXPECT_GT(start.y, -0.2f);
    EXPECT_LT(start.y, 0.3f);
    // 300 frames are five seconds at 60 frames a second, with the input written again before each
    // one.
    for (int i = 0; i < 300; ++i) {
        bike->forwardInput = 1.0f;
        Frames(1);
    }
    const Vec3 moved = taxi.transform.Position() - start;
    // Twelve units in five seconds is an average of 2.4 per second, counted from a standstill.
    EXPECT_GT(moved.z, 12.0f) << "pedalled five seconds forward (+Z)";
    EXPECT_LT(std::abs(moved.x), 2.0f);
    EXPECT_LT(std::abs(bike->RollDegrees()), 10.0f);
    EXPECT_EQ(bike->GroundedWheels(), 3);
}

TEST_P(TaxiTemplate, DoorSwingsOpenAndShutOnItsBools) {
    SceneObject& taxi = Spawn();
    SceneObject& door = *taxi.GetComponent<game::CarPoints>()->Door;
    auto* animator = door.GetComponent<engine::Animator>();
    // Two frames let the animator pose the door before its closed rotation is read as the
    // reference.
    Frames(2);
    const engine::Quat closed = door.transform.LocalRotation();
    animator->SetBool("open", true);
    RunSeconds(1.0f);
    EXPECT_GT(engine::Angle(closed, door.transform.LocalRotation()), 80.0f);
    // The door turns outward: its free edge, behind the hinge, moves to the right.
    const Vec3 edge = door.transform.LocalRotation() * Vec3(0.0f, 0.0f, -1.0f);
    // For a turn about the vertical axis this x is the sine of the swing: 80 degrees outward gives
    // about 0.98, and an inward swing gives a negative value.
    EXPECT_GT(edge.x, 0.5f);
    // No frame runs between the two calls, so the animator meets both changes together.
    animator->SetBool("close", true);
    animator->SetBool("open", false);
    RunSeconds(1.0f);
    EXPECT_LT(engine::Angle(closed, door.transform.LocalRotation()), 1.0f);
}

// The suite is sized and named from the model list, so the names there must be unique and usable
// in a test name.
INSTANTIATE_TEST_SUITE_P(Models, TaxiTemplate,
                         ::testing::Range(0, static_cast<int>(content::TaxiModels().size())),
                         [](const ::testing::TestParamInfo<int>& p) { return content::TaxiModels()[static_cast<std::size_t>(p.param)].name; });

TEST(TaxiTemplates, FiveModelsThatHandleAndLookDifferently) {
    const auto& models = content::TaxiModels();
    ASSERT_GE(models.size(), 5u) << "the daily reward of day 7 unlocks vehicle 3";
    EXPECT_EQ(content::TaxiTemplates().size(), models.size());
    // Starting `j` past `i` compares a pair once and no model with itself; five models make ten
    // pairs.
    for (std::size_t i = 0; i < models.size(); ++i)
        for (std::size_t j = i + 1; j < models.size(); ++j) {
            const auto& a = models[i];
            const auto& b = models[j];
            // One of the two figures is enough: equal masses pass if the cruise speeds differ.
            EXPECT_TRUE(a.bike.mass != b.bike.mass || a.bike.cruiseSpeed != b.bike.cruiseSpeed) << a.name << b.name;
            EXPECT_TRUE(a.frame != b.frame || a.cab != b.cab) << a.name << b.name;
            EXPECT_NE(a.shownName, b.shownName);
        }
}

// The vehicle screen's bars: each figure within its bar (HP / 900, Power / 450, Weight / 5000)
// and following the model's handling.
TEST(TaxiTemplates, TheSpecsFillTheBarsInOrderOfHandling) {
    const auto& models = content::TaxiModels();
    const std::vector<content::TaxiSpec> specs = content::TaxiSpecs();
    // The loop reads both lists with one index, so their sizes must agree first.
    ASSERT_EQ(specs.size(), models.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const content::TaxiSpec& s = specs[i];
        EXPECT_EQ(s.VehicleType, models[i].shownName);
        // Dividing by the bar's full value gives the filled share. An HP of 450 fills half its
        // bar, while a weight of 1000 gives exactly 0.2 and fails.
        for (float bar : {s.HP / 900.0f, s.Power / 450.0f, s.Weight / 5000.0f}) {
            EXPECT_GT(bar, 0.2f) << s.VehicleType;
            EXPECT_LE(bar, 1.0f) << s.VehicleType;
        }
        // The label is built from the gear count, so seven gears must read "7-speed".
        EXPECT_EQ(s.TransmissionType, std::to_string(models[i].bike.gearCount) + "-speed");
    }
    // The two models are picked by position, so reordering the model list changes which ones are
    // compared here.
    const content::TaxiSpec& cargo = specs[3];
    const content::TaxiSpec& racer = specs[4];
    EXPECT_GT(cargo.Weight, racer.Weight);
    EXPECT_GT(racer.HP, cargo.HP);
    EXPECT_GT(racer.Power, cargo.Power);
}

// The showroom's copy of a taxi: the same parts, standing on the ground, with nothing that moves it.
TEST(TaxiTemplates, TheShowroomModelIsTheRideModelWithoutPhysicsOrGameParts) {
    // There is no fixture here, so the test owns its runtime, which must exist before the first
    // object is created.
    engine::Runtime runtime;
    for (const content::TaxiModel& m : content::TaxiModels()) {
        SceneObject& model = SceneObject::Create("Model" + m.name);
        content::BuildTaxiModel(model, m);
        // A slash steps down into a child, so this also checks that the rider and crank sit under
        // the body and the plate under the cab.
        for (const char* part : {"WheelFront", "WheelRearLeft", "WheelRearRight", "Body/Rider", "Body/Crank", "Cab/Plate", "Door"})
            EXPECT_NE(model.transform.Find(part), nullptr) << m.name << " " << part;
        EXPECT_TRUE(model.GetComponentsInChildren<engine::Collider>(true).empty()) << m.name;
        EXPECT_TRUE(model.GetComponentsInChildren<engine::Rigidbody>(true).empty()) << m.name;
        EXPECT_TRUE(model.GetComponentsInChildren<game::Padel>(true).empty()) << m.name;
        const Vec3 wheel = model.transform.Find("WheelFront")->LocalPosition();
        // The tyre's lowest point is the wheel's centre minus its radius. With a centre at 0.1 and
        // a radius of 0.3 that is -0.2, which fits a ground offset of 0.2.
        EXPECT_NEAR(wheel.y - m.bike.wheelRadius, -content::TaxiGroundOffset(m), 1e-5f) << "the tyre meets the ground";
    }
}

}  // namespace
