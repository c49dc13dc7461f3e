/*
 * Checks how touch buttons, a dragged wheel and device tilt become gas, brake and steer values,
 * and how those values reach a bicycle. The first fixture sends pointer events through a canvas,
 * so hit testing takes part; the second calls the buttons' handlers directly and passes the
 * readings on through the camera's extra input callback. Both set the static control mode on the
 * way in and put it back on the way out, because tests change it freely and it outlives each of
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/UiSystem.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/SteeringWheel.h"
#include "packages/vehicle_physics/TouchButton.h"
#include "packages/vehicle_physics/VehicleInput.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/packages/bike_physics/BikeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using packages::vehicle_physics::MobileButtons;
using packages::vehicle_physics::MobileController;
using packages::vehicle_physics::SteeringWheel;
using packages::vehicle_physics::TouchButton;
using packages::vehicle_physics::VehicleInput;
using packages::vehicle_physics::VehicleSettings;

// A control set with its five controls filled, on a canvas, and a vehicle input reading it.
class ControlSetFixture : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        VehicleSettings::mobileController = MobileController::TouchScreen;
        SceneObject& canvas = MakeCanvas().Object();
        auto& set = canvas.AddComponent<MobileButtons>();
        buttons = set;
        // Neighbouring buttons are 150 apart and 120 wide, which leaves a gap of 30, so a press at
        // one centre cannot land on the next button.
        set.gasButton = Button(canvas, "Gas", {1100.0f, 100.0f});
        set.brakeButton = Button(canvas, "Brake", {950.0f, 100.0f});
        set.leftButton = Button(canvas, "Left", {100.0f, 100.0f});
        set.rightButton = Button(canvas, "Right", {250.0f, 100.0f});
        SceneObject& wheelObject = MakeImage(canvas, "Wheel", {640.0f, 300.0f}, {200.0f, 200.0f}).Object();
        set.steeringWheel = wheelObject.AddComponent<SteeringWheel>();
        wheel = set.steeringWheel;
        input = SceneObject::Create("Vehicle").AddComponent<VehicleInput>();
        Frames(1);
    }
    void TearDown() override {
        VehicleSettings::mobileController = MobileController::TouchScreen;
        UiFixture::TearDown();
    }
    engine::Ref<TouchButton> Button(SceneObject& canvas, const std::string& name, Vec2 at) {
        return MakeImage(canvas, name, at, {120.0f, 120.0f}).Object().AddComponent<TouchButton>();
    }
    // Reads the centre from the laid-out bounds rather than from the position given at creation,
    // so pointer events hit the control wherever the layout puts it.
    Vec2 CentreOf(const engine::Component& c) const {
        return c.GetComponent<engine::RectTransform>()->CanvasBounds().Center();
    }
    // Each button held at the same time needs its own finger number, and LetGo must be given the
    // number that pressed it.
    void Hold(const engine::Ref<TouchButton>& b, int finger) { ui->PointerDown(finger, CentreOf(*b)); }
    void LetGo(const engine::Ref<TouchButton>& b, int finger) { ui->PointerUp(finger, CentreOf(*b)); }

    engine::Ref<MobileButtons> buttons;
    engine::Ref<SteeringWheel> wheel;
    engine::Ref<VehicleInput> input;
};

TEST_F(ControlSetFixture, AFingerOnATouchButtonHoldsItUntilLiftedOrHidden) {
    Hold(buttons->gasButton, 1);
    EXPECT_FLOAT_EQ(buttons->gasButton->input, 1.0f);
    EXPECT_TRUE(buttons->gasButton->pressing);
    LetGo(buttons->gasButton, 1);
    EXPECT_FLOAT_EQ(buttons->gasButton->input, 0.0f);
    Hold(buttons->brakeButton, 2);
    // No pointer-up is sent for finger 2, so hiding the button has to clear its input by itself;
    // otherwise the brake would stay on.
    buttons->brakeButton->Object().SetActive(false);
    EXPECT_FLOAT_EQ(buttons->brakeButton->input, 0.0f) << "a hidden button lets go";
    EXPECT_FLOAT_EQ(input->Brake(), 0.0f);
}

// One row of the mode table, filled by position: the controls held, the wheel and tilt values,
// then the three expected readings.
struct ModeCase {
    const char* name;
    MobileController mode;
    bool gas, brake, left, right;
    // Counts only in SteeringWheel mode, where it is limited to -1..1: 0.37 passes unchanged and
    // -3 reads as -1.
    float wheelGiven;  // through SetSteerInput
    // Counts only in Gyro mode, where it is doubled and then limited to -1..1: 0.2 steers 0.4,
    // while -0.8 would give -1.6 and reads as -1.
    float tiltX;       // g
    float expectGas, expectBrake, expectSteer;
};

class VehicleInputModeTest : public ControlSetFixture, public ::testing::WithParamInterface<ModeCase> {};

// Sources that the mode should ignore are often given values too, so that reading the wrong one
// shows. TouchLeft, for instance, sets the wheel to 0.8 and the tilt to 0.3, yet expects -1 from
// the left button.
TEST_P(VehicleInputModeTest, TheModeChoosesWhatSteersWhileGasAndBrakeAlwaysCount) {
    const ModeCase& c = GetParam();
    VehicleSettings::mobileController = c.mode;
    if (c.gas) Hold(buttons->gasButton, 1);
    if (c.brake) Hold(buttons->brakeButton, 2);
    if (c.left) Hold(buttons->leftButton, 3);
    if (c.right) Hold(buttons->rightButton, 4);
    input->SetSteerInput(c.wheelGiven);
    Rt().input.SetAcceleration(Vec3(c.tiltX, 0.0f, -0.9f));
    // No frame is run between setting the inputs and these reads, so the getters must answer from
    // the present state and not from a value stored by an earlier update.
    EXPECT_FLOAT_EQ(input->Gas(), c.expectGas);
    EXPECT_FLOAT_EQ(input->Brake(), c.expectBrake);
    EXPECT_FLOAT_EQ(input->Steer(), c.expectSteer);
}

// Left and right held together cancel to 0. Joystick mode takes its steering from none of these
// sources, so its row expects 0 with all three set, while the gas still reads 1. The last argument
// turns each row's name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, VehicleInputModeTest,
    ::testing::Values(
        ModeCase{"TouchLeft", MobileController::TouchScreen, true, false, true, false, 0.8f, 0.3f, 1, 0, -1},
        ModeCase{"TouchBothSides", MobileController::TouchScreen, false, true, true, true, 0, 0, 0, 1, 0},
        ModeCase{"TouchRight", MobileController::TouchScreen, false, false, false, true, -0.5f, -0.4f, 0, 0, 1},
        ModeCase{"WheelIgnoresButtons", MobileController::SteeringWheel, true, false, true, false, 0.37f, 0.3f, 1, 0,
                 0.37f},
        ModeCase{"WheelClamped", MobileController::SteeringWheel, false, true, false, false, -3.0f, 0, 0, 1, -1},
        ModeCase{"Tilt", MobileController::Gyro, true, false, false, true, 0.9f, 0.2f, 1, 0, 0.4f},
        ModeCase{"TiltFull", MobileController::Gyro, false, false, false, false, 0, -0.8f, 0, 0, -1},
        ModeCase{"FlatPhone", MobileController::Gyro, false, false, true, false, 0, 0.0f, 0, 0, 0},
        ModeCase{"Joystick", MobileController::Joystick, true, false, true, false, 0.5f, 0.5f, 1, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Goes from single empty slots to no control set at all; the getters must return 0 in both states
// rather than follow an empty reference.
TEST_F(ControlSetFixture, EmptySlotsAndNoControlSetReadZero) {
    buttons->gasButton.Reset();
    buttons->leftButton.Reset();
    EXPECT_FLOAT_EQ(input->Gas(), 0.0f);
    EXPECT_FLOAT_EQ(input->Steer(), 0.0f);
    // Destroying at once, without waiting for a frame, lets the next line check that the static
    // instance has been cleared too.
    SceneObject::DestroyImmediate(buttons->Object());
    EXPECT_FALSE(MobileButtons::instance);
    EXPECT_FLOAT_EQ(input->Gas(), 0.0f);
    EXPECT_FLOAT_EQ(input->Brake(), 0.0f);
    EXPECT_FLOAT_EQ(input->Steer(), 0.0f);
}

// ---- the package's own wheel ----

TEST_F(ControlSetFixture, ThePackagesWheelTurnsWithTheFingerClampsAndSpringsBack) {
    VehicleSettings::mobileController = MobileController::SteeringWheel;
    const Vec2 centre = CentreOf(*wheel);
    // A quarter turn clockwise: from above the centre to its right.
    ui->PointerDown(5, centre + Vec2(0.0f, 80.0f));
    // Angles are measured clockwise from straight up, hence sine for x and cosine for y: 0 degrees
    // is (0, 80) and 90 degrees is (80, 0). The turn is made in steps of 10 degrees, so the
    // direction of travel is clear at each move.
    for (int i = 1; i <= 9; ++i) {
        const float a = glm::radians(10.0f * static_cast<float>(i));
        ui->PointerMove(5, centre + 80.0f * Vec2(std::sin(a), std::cos(a)));
    }
    Frames(1);
    EXPECT_NEAR(wheel->angle, 90.0f, 0.5f);
    // The input is the angle as a share of the largest one, 270: 90 / 270 = 1/3.
    EXPECT_NEAR(wheel->input, 1.0f / 3.0f, 0.01f);
    EXPECT_NEAR(input->Steer(), 1.0f / 3.0f, 0.01f) << "the slot's wheel steers in wheel mode";
    // Round and round to the left: it stops at the largest angle.
    for (int i = 0; i < 80; ++i) {
        // Carries on from the 90 degrees where the finger was left: the first step goes to 80 and
        // the last to -710, far past the stop at -270.
        const float a = glm::radians(90.0f - 10.0f * static_cast<float>(i + 1));
        ui->PointerMove(5, centre + 80.0f * Vec2(std::sin(a), std::cos(a)));
    }
    Frames(1);
    EXPECT_FLOAT_EQ(wheel->angle, -270.0f);
    EXPECT_FLOAT_EQ(input->Steer(), -1.0f);
    ui->PointerUp(5, centre);
    // Half a second must be enough to spring back from the full -270 degrees and rest at exactly
    // 0.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(wheel->angle, 0.0f);
    EXPECT_FLOAT_EQ(input->Steer(), 0.0f);
}

// ---- feeding the player's bicycle ----

class FeedTest : public biketest::BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        VehicleSettings::mobileController = MobileController::TouchScreen;
        SceneObject& cameraObject = SceneObject::Create("BikeCamera");
        camera = cameraObject.AddComponent<packages::bike_physics::BicycleCamera>();
        camera->SetTarget(*bikeObject);
        SceneObject& set = SceneObject::Create("Controls");
        buttons = set.AddComponent<MobileButtons>();
        // Walks the addresses of the four slots so that each gets a button of its own; with one
        // shared button, a single press would work all the controls.
        for (auto* slot : {&buttons->gasButton, &buttons->brakeButton, &buttons->leftButton, &buttons->rightButton})
            *slot = set.CreateChild("Button").AddComponent<TouchButton>();
        auto& in = cameraObject.AddComponent<VehicleInput>();
        // The callback keeps a Ref, not a plain reference, so it can test whether the component
        // still exists before reading it.
        const engine::Ref<VehicleInput> ref(in);
        // The wiring the ride scene uses.
        camera->extraInput = [ref] {
            // A default ExtraInput stands for no mobile input, which leaves the camera with the
            // other axes only.
            if (!ref || !ref->IsActiveAndEnabled()) return packages::bike_physics::BicycleCamera::ExtraInput{};
            return packages::bike_physics::BicycleCamera::ExtraInput{ref->Gas(), ref->Brake(), ref->Steer()};
        };
        Frames(1);
    }
    void TearDown() override {
        VehicleSettings::mobileController = MobileController::TouchScreen;
        BikeFixture::TearDown();
    }
    // Calls the handler directly with an empty event, since these buttons sit on plain objects
    // without a canvas to hit.
    static void Press(const engine::Ref<TouchButton>& b) { b->OnPointerDown({}); }

    engine::Ref<packages::bike_physics::BicycleCamera> camera;
    engine::Ref<MobileButtons> buttons;
};

TEST_F(FeedTest, TouchButtonsPedalAndSteerTheBicycle) {
    Press(buttons->gasButton);
    Press(buttons->leftButton);
    // Gives the values time to travel from the buttons through the camera to the bicycle.
    Frames(2);
    EXPECT_FLOAT_EQ(bike->forwardInput, 1.0f);
    EXPECT_FLOAT_EQ(bike->steerInput, -1.0f);
    const Vec3 start = Position();
    RunSeconds(2.0f);
    // Compares straight-line distance in any direction, because the bicycle is steering left and
    // does not follow a fixed axis.
    EXPECT_GT(glm::length(Position() - start), 2.0f);
}

// Nothing is pressed here, so the axes alone must drive, whichever mode is chosen. A vertical axis
// of -0.6 arrives as a backward input of 0.6, with the sign dropped.
TEST_F(FeedTest, TheKeyboardAndTheAxesStillDriveInEveryMode) {
    for (MobileController mode : {MobileController::TouchScreen, MobileController::Gyro,
                                  MobileController::SteeringWheel, MobileController::Joystick}) {
        VehicleSettings::mobileController = mode;
        Rt().input.SetVirtualAxis("Vertical", -0.6f);
        Rt().input.SetVirtualAxis("Horizontal", 0.7f);
        Frames(2);
        SCOPED_TRACE(static_cast<int>(mode));
        EXPECT_FLOAT_EQ(bike->backwardInput, 0.6f);
        EXPECT_FLOAT_EQ(bike->steerInput, 0.7f);
        // Clears both axes so that the next mode does not start with input left over from this
        // one.
        Rt().input.ClearVirtualAxis("Vertical");
        Rt().input.ClearVirtualAxis("Horizontal");
    }
}

// Size is compared without the sign, and the winner keeps its sign. Tilt gives -0.15 * 2 = -0.3,
// which beats 0.2; then 0.9 beats it. The two are not added, which would give -0.1 in the first
// case.
TEST_F(FeedTest, TheLargerOfTheAxisAndTheMobileControlWins) {
    VehicleSettings::mobileController = MobileController::Gyro;
    Rt().input.SetAcceleration(Vec3(-0.15f, 0.0f, -1.0f));  // steer -0.3
    Rt().input.SetVirtualAxis("Horizontal", 0.2f);
    Frames(2);
    EXPECT_FLOAT_EQ(bike->steerInput, -0.3f);
    Rt().input.SetVirtualAxis("Horizontal", 0.9f);
    Frames(2);
    EXPECT_FLOAT_EQ(bike->steerInput, 0.9f);
}

TEST_F(FeedTest, ADisabledVehicleInputFeedsNothing) {
    Press(buttons->gasButton);
    // The gas button stays held; only the enabled check in the fixture's callback keeps its value
    // from the bicycle.
    camera->Object().GetComponent<VehicleInput>()->SetEnabled(false);
    Frames(2);
    EXPECT_FLOAT_EQ(bike->forwardInput, 0.0f);
}

}  // namespace
