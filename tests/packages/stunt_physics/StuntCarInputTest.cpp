/*
 * Feeds keys, virtual axes and on-screen buttons to a car's input component and checks the amounts
 * that reach the controller. The setup places the buttons under a panel, hands them to the vehicle
 * input on the car and adds the component under test last. A test then changes a source, runs
 * frames so that the component reads it, and looks at the car's public fields. Key tests run half
 * a second to get past smoothing, while button tests need a single frame.
 */
#include "packages/stunt_physics/StuntCarInput.h"

#include <gtest/gtest.h>

#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/TouchButton.h"
#include "packages/vehicle_physics/VehicleInput.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/packages/stunt_physics/StuntTrack.h"

namespace stunttest {
namespace {

using packages::stunt_physics::StuntCarInput;
using packages::vehicle_physics::MobileButtons;
using packages::vehicle_physics::MobileController;
using packages::vehicle_physics::TouchButton;
using packages::vehicle_physics::VehicleInput;
using packages::vehicle_physics::VehicleSettings;

// A car with the player's input and the package's on-screen control set, held by setting the
// buttons' amounts directly.
class StuntCarInputTest : public StuntFixture {
protected:
    void SetUp() override {
        StuntFixture::SetUp();
        // Chosen before the controls and the inputs are made, so that they come up in touch mode.
        VehicleSettings::mobileController = MobileController::TouchScreen;
        BuildFlatGround();
        AddCar(Vec3(0.0f));
        engine::SceneObject& panel = engine::SceneObject::Create("Controls");
        auto& set = panel.AddComponent<MobileButtons>();
        gas = &panel.CreateChild("Gas").AddComponent<TouchButton>();
        brake = &panel.CreateChild("Brake").AddComponent<TouchButton>();
        left = &panel.CreateChild("Left").AddComponent<TouchButton>();
        set.gasButton = *gas;
        set.brakeButton = *brake;
        set.leftButton = *left;
        car->Object().AddComponent<VehicleInput>().buttons = set;
        input = &car->Object().AddComponent<StuntCarInput>();
        // Gives the new components a first frame before a test touches them.
        Frames(1);
    }
    void TearDown() override {
        // The setting is static and outlives the runtime, so it is put back or a change would leak
        // into later tests.
        VehicleSettings::mobileController = MobileController::TouchScreen;
        StuntFixture::TearDown();
    }

    // Plain pointers into the scene, not owned here; they must not be used once the runtime is
    // torn down.
    TouchButton* gas = nullptr;
    TouchButton* brake = nullptr;
    TouchButton* left = nullptr;
    StuntCarInput* input = nullptr;
};

TEST_F(StuntCarInputTest, KeysAndGamepadAxesDriveTheCar) {
    struct Case {
        const char* keys;
        float vertical, horizontal;  // virtual axes, as a gamepad sets them (0: none)
        float throttle, brake, steer;
        bool handbrake;
    };
    // One signed vertical axis splits into two amounts that are not negative: 0.6 gives throttle
    // 0.6 and brake 0, while -0.4 gives throttle 0 and brake 0.4. Steering keeps its sign.
    const Case cases[] = {
        {"w", 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, false},
        {"s", 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, false},
        {"a", 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, false},
        {"space", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"", 0.6f, 0.3f, 0.6f, 0.0f, 0.3f, false},
        {"", -0.4f, -0.8f, 0.0f, 0.4f, -0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + std::to_string(c.vertical));
        engine::Input& in = Rt().input;
        // Lets go of the last case's keys and axes, which would otherwise add to this one.
        in.Reset();
        if (*c.keys) in.PressKey(c.keys);
        if (c.vertical != 0.0f) in.SetVirtualAxis("Vertical", c.vertical);
        if (c.horizontal != 0.0f) in.SetVirtualAxis("Horizontal", c.horizontal);
        RunSeconds(0.5f);  // past the keys' smoothing
        EXPECT_FLOAT_EQ(car->throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(car->brakeInput, c.brake);
        EXPECT_FLOAT_EQ(car->steerInput, c.steer);
        EXPECT_EQ(car->handbrake, c.handbrake);
    }
}

TEST_F(StuntCarInputTest, TheOnScreenControlsDriveItTooAndTheLargerAmountWins) {
    gas->input = 1.0f;
    left->input = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(car->steerInput, -1.0f);
    // A key held the other way at the same time: of each amount the larger one counts.
    gas->input = 0.0f;
    left->input = 0.0f;
    brake->input = 1.0f;
    Rt().input.SetVirtualAxis("Horizontal", 0.4f);
    Frames(1);
    // The button's 1 beats the idle axis for the brake, and the axis's 0.4 beats the released
    // button for the steering.
    EXPECT_FLOAT_EQ(car->brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(car->steerInput, 0.4f);
    // Hidden controls count for nothing.
    brake->Object().SetActive(false);
    Frames(1);
    // The button's amount is still 1 here; it is hiding its object that takes it out of the
    // reckoning.
    EXPECT_FLOAT_EQ(car->brakeInput, 0.0f);
}

TEST_F(StuntCarInputTest, SwitchedOffItLetsGoAndWithoutReadingItLeavesTheGamesAmounts) {
    Rt().input.PressKey("w");
    Rt().input.PressKey("space");
    RunSeconds(0.5f);
    ASSERT_FLOAT_EQ(car->throttleInput, 1.0f);
    input->SetEnabled(false);
    // No frame has run since the switch, so disabling itself must clear the amounts, or the car
    // would drive on with the last ones.
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0f);
    EXPECT_FALSE(car->handbrake);
    input->SetEnabled(true);
    // W is still held, so a component that went on reading would push the throttle back to 1. That
    // 0.25 lasts three frames shows it leaves the field to the game.
    input->readInput = false;
    car->throttleInput = 0.25f;
    Frames(3);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.25f);
}

}  // namespace
}  // namespace stunttest
