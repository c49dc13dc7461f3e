#include "game/vehicle/CarController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kGroundLayer = 8;

class CarControllerTest : public testsupport::RuntimeFixture {
protected:
    // A flying vehicle held in the air (kinematic, so only the controller turns it) over ground on its own layer.
    game::CarController& MakeVehicle(float height, bool withSlider) {
        SceneObject& ground = SceneObject::Create("Ground");
        ground.SetLayer(kGroundLayer);
        ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {200.0f, 1.0f, 200.0f}});
        vehicle = &SceneObject::Create("Plane");
        vehicle->transform.SetPosition({0.0f, height, 0.0f});
        vehicle->transform.SetRotation(engine::EulerDegrees(10.0f, 30.0f, -5.0f));
        vehicle->AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        auto& controller = vehicle->AddComponent<game::CarController>();
        controller.layer = engine::LayerMask(1) << kGroundLayer;
        if (withSlider) {
            gas = &SceneObject::Create("Gas").AddComponent<engine::Slider>();
            controller.slider = *gas;
        }
        return controller;
    }
    Vec3 Euler() const { return engine::ToEulerDegrees(vehicle->transform.LocalRotation()); }

    SceneObject* vehicle = nullptr;
    engine::Slider* gas = nullptr;
};

TEST_F(CarControllerTest, StartTakesTheBodyAndSetsTheThrottleSliderToFourTenths) {
    game::CarController& c = MakeVehicle(20.0f, true);
    Frames(1);
    EXPECT_EQ(c._rig.Get(), vehicle->GetComponent<engine::Rigidbody>());
    EXPECT_FLOAT_EQ(gas->Value(), 0.4f);
    gas->SetValue(0.75f);
    c.GasPedal(*gas);
    EXPECT_FLOAT_EQ(c.gasThrottle, 0.75f);
}

TEST_F(CarControllerTest, WithoutASliderItStartsAndTurnsAsUsual) {
    game::CarController& c = MakeVehicle(20.0f, false);
    Rt().input.SetVirtualAxis("Horizontal", 1.0f);
    Frames(1);
    EXPECT_TRUE(c.Started());
    EXPECT_FLOAT_EQ(c.gasThrottle, 0.0f);
    EXPECT_FLOAT_EQ(c.hAxis, 1.0f);
}

TEST_F(CarControllerTest, TheHorizontalAxisTurnsTheYawAtFiftyDegreesASecondAndLeavesPitchAndRoll) {
    struct Case {
        float axis;
        float degreesPerSecond;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{-1.0f, -50.0f}, Case{1.0f, 50.0f}, Case{0.5f, 25.0f}}) {
        SCOPED_TRACE(c.axis);
        Restart();
        MakeVehicle(20.0f, false);
        Frames(1);
        const Vec3 before = Euler();
        Rt().input.SetVirtualAxis("Horizontal", c.axis);
        Frames(60);  // one second
        const Vec3 after = Euler();
        float turned = after.y - before.y;
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_NEAR(turned, c.degreesPerSecond, 0.05f);
        EXPECT_NEAR(after.x, before.x, 1e-3f);
        EXPECT_NEAR(after.z, before.z, 1e-3f);
    }
}

TEST_F(CarControllerTest, AfterAFlightTheGroundWithinTenUnitsEndsTheWatch) {
    struct Case {
        float height;
        bool stillWatching;
    };
    for (const Case c : {Case{30.0f, true}, Case{6.0f, false}}) {
        SCOPED_TRACE(c.height);
        Restart();
        game::CarController& controller = MakeVehicle(c.height, false);
        Frames(1);
        controller.EndFly();
        EXPECT_TRUE(controller.isEndFly);
        Frames(2);
        EXPECT_EQ(controller.isEndFly, c.stillWatching);
        // The ray looks along the vehicle's own down: the ground below was found.
        EXPECT_NEAR(controller.hit.point.y, 0.0f, 1e-3f);
    }
}

TEST_F(CarControllerTest, OnlyTheGroundLayerCounts) {
    game::CarController& controller = MakeVehicle(6.0f, false);
    controller.layer = engine::LayerMask(1) << (kGroundLayer + 1);
    Frames(1);
    controller.EndFly();
    Frames(2);
    EXPECT_TRUE(controller.isEndFly);
}

TEST_F(CarControllerTest, TheWingsFoldTwoSecondsAfterTheFlightEnds) {
    game::CarController& controller = MakeVehicle(30.0f, false);
    SceneObject& wings = vehicle->CreateChild("Wings");
    controller.wings = wings;
    Frames(1);
    controller.EndFly();
    RunSeconds(1.9f);
    EXPECT_TRUE(wings.ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(wings.ActiveSelf());
}

}  // namespace
