#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/EventTrigger.h"
#include "game/vehicle/SteeringWheelControl.h"
#include "packages/vehicle_physics/VehicleInput.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using game::SteeringWheelControl;

constexpr int kFinger = 4;

// A wheel image on a canvas with the control on it, steering a vehicle input.
class SteeringWheelTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject& canvas = MakeCanvas().Object();
        SceneObject& wheelObject = MakeImage(canvas, "Wheel", {300.0f, 250.0f}, {300.0f, 300.0f}).Object();
        wheel = wheelObject.AddComponent<SteeringWheelControl>();
        vehicle = SceneObject::Create("Vehicle").AddComponent<packages::vehicle_physics::VehicleInput>();
        wheel->inp = vehicle;
        Frames(1);
        centre = wheel->steeringWheelCenter;
    }
    // The finger at `offset` from the centre, pressed or moved there.
    void Down(Vec2 offset) {
        last = centre + offset;
        ui->PointerDown(kFinger, last);
    }
    void Move(Vec2 offset) {
        last = centre + offset;
        ui->PointerMove(kFinger, last);
        Frames(1);
    }
    // Lifts the finger where it is.
    void Up() { ui->PointerUp(kFinger, last); }
    // Holds the wheel at `angle` with the finger resting on its centre.
    void HoldAt(float angle) {
        Down(Vec2(0.0f));
        wheel->steeringWheelAngle = angle;
        Frames(1);
    }
    float PictureDegrees() const { return wheel->Object().transform.LocalEulerAngles().z; }

    engine::Ref<SteeringWheelControl> wheel;
    engine::Ref<packages::vehicle_physics::VehicleInput> vehicle;
    Vec2 centre{0.0f};
    Vec2 last{0.0f};
};

TEST_F(SteeringWheelTest, StartsOnItsImageWithTheCentreAndAPointerDispatcher) {
    EXPECT_TRUE(wheel->steeringWheelTexture);
    EXPECT_TRUE(wheel->steeringWheelRect);
    ASSERT_TRUE(wheel->eventTrigger);
    EXPECT_EQ(wheel->eventTrigger->onPointerDown.size(), 1u);
    EXPECT_FLOAT_EQ(centre.x, 300.0f);
    EXPECT_FLOAT_EQ(centre.y, 250.0f);
}

struct ValueCase {
    float angle;
    float value;
};

class SteeringValueTest : public SteeringWheelTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SteeringValueTest, TheValueIsTheAngleShareToTwoDecimalsHalvesToEven) {
    HoldAt(GetParam().angle);
    EXPECT_FLOAT_EQ(wheel->steeringWheelAngle, GetParam().angle) << "a finger on the centre does not turn it";
    EXPECT_FLOAT_EQ(wheel->GetSteeringWheelInput(), GetParam().value);
    EXPECT_FLOAT_EQ(vehicle->SteerInputGiven(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Angles, SteeringValueTest,
                         ::testing::Values(ValueCase{270.0f, 1.0f}, ValueCase{-135.0f, -0.5f},
                                           ValueCase{100.0f, 0.37f}, ValueCase{33.75f, 0.12f},
                                           ValueCase{101.25f, 0.38f}, ValueCase{-33.75f, -0.12f},
                                           ValueCase{0.0f, 0.0f}));

TEST_F(SteeringWheelTest, AFingerGoingRoundTurnsItAndItStopsAtTheLargestAngle) {
    Down({0.0f, 100.0f});
    EXPECT_TRUE(wheel->isSteeringWheelPressed());
    struct Step {
        Vec2 finger;
        float angle;
    };
    // Clockwise once round from the top; straight above the centre counts as left of it.
    const Step steps[] = {{{70, 70}, 45},     {{100, 0}, 90},   {{70, -70}, 135}, {{-70, -70}, 135},
                          {{-100, 0}, 180},   {{-70, 70}, 225}, {{0, 100}, 270},  {{70, 70}, 270},
                          {{100, 0}, 270},    {{70, 70}, 225}};
    for (const Step& step : steps) {
        Move(step.finger);
        EXPECT_NEAR(wheel->steeringWheelAngle, step.angle, 1e-3f) << step.finger.x << ", " << step.finger.y;
    }
    EXPECT_NEAR(PictureDegrees(), 360.0f - 225.0f, 1e-3f) << "turned clockwise on screen";
}

TEST_F(SteeringWheelTest, WithinTheDeadZoneTheFingerKeepsItHeldWithoutTurningIt) {
    Down({0.0f, 100.0f});
    Move({100.0f, 0.0f});
    ASSERT_NEAR(wheel->steeringWheelAngle, 90.0f, 1e-3f);
    Move({4.0f, -3.0f});  // 5 pixels from the centre, straight below it
    EXPECT_NEAR(wheel->steeringWheelAngle, 90.0f, 1e-3f);
    EXPECT_TRUE(wheel->isSteeringWheelPressed());
    Frames(10);
    EXPECT_NEAR(wheel->steeringWheelAngle, 90.0f, 1e-3f) << "held, it does not spring back";
}

TEST_F(SteeringWheelTest, ReleasedItReturnsTwentyDegreesAFrameAndSnapsTheLastBit) {
    struct Release {
        float from;
        std::vector<float> frames;
    };
    for (const Release& r : {Release{90.0f, {70, 50, 30, 10, 0}}, Release{15.0f, {0}}, Release{-45.0f, {-25, -5, 0}}}) {
        SCOPED_TRACE(r.from);
        Down({0.0f, 100.0f});
        Move({0.0f, 80.0f});  // a drag, so that lifting the finger ends it
        wheel->steeringWheelAngle = r.from;
        Up();
        for (float expected : r.frames) {
            Frames(1);
            EXPECT_FLOAT_EQ(wheel->steeringWheelAngle, expected);
        }
        Frames(1);
        EXPECT_FLOAT_EQ(wheel->steeringWheelAngle, 0.0f);
        EXPECT_FLOAT_EQ(wheel->GetSteeringWheelInput(), 0.0f);
        EXPECT_NEAR(PictureDegrees(), 0.0f, 1e-3f);
    }
}

TEST_F(SteeringWheelTest, LiftingTheFingerWithoutADragDoesNotReleaseIt) {
    Down({0.0f, 100.0f});
    Up();
    Frames(1);
    EXPECT_TRUE(wheel->isSteeringWheelPressed());
}

TEST_F(SteeringWheelTest, DisabledItLetsGoAndStopsSteering) {
    HoldAt(135.0f);
    ASSERT_FLOAT_EQ(vehicle->SteerInputGiven(), 0.5f);
    wheel->SetEnabled(false);
    EXPECT_FALSE(wheel->isSteeringWheelPressed());
    EXPECT_FLOAT_EQ(wheel->GetSteeringWheelInput(), 0.0f);
    EXPECT_FLOAT_EQ(vehicle->SteerInputGiven(), 0.0f);
}

TEST(SteeringWheelAngle, IsUnsignedAndZeroForAZeroDirection) {
    EXPECT_NEAR(SteeringWheelControl::UnsignedAngle({0, 1}, {-1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(SteeringWheelControl::UnsignedAngle({0, 1}, {1, -1}), 135.0f, 1e-4f);
    EXPECT_FLOAT_EQ(SteeringWheelControl::UnsignedAngle({0, 1}, {0, 0}), 0.0f);
}

}  // namespace
