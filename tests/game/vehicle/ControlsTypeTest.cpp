#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/vehicle/ControlsType.h"
#include "game/vehicle/SetControls.h"
#include "game/vehicle/controlswitch.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/SteeringWheel.h"
#include "packages/vehicle_physics/TouchButton.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using packages::vehicle_physics::MobileButtons;
using packages::vehicle_physics::MobileController;
using packages::vehicle_physics::SteeringWheel;
using packages::vehicle_physics::TouchButton;
using packages::vehicle_physics::VehicleSettings;
using testsupport::RuntimeFixture;

// ---- ControlsType ----

class ControlsTypeTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        VehicleSettings::mobileController = MobileController::Joystick;  // none of the chosen ones
    }
    void TearDown() override {
        VehicleSettings::mobileController = MobileController::TouchScreen;
        RuntimeFixture::TearDown();
    }
    // A control panel, hidden, with `panels` panel roots.
    game::ControlsType& Panel(int panels) {
        SceneObject& root = SceneObject::Create("Controls");
        root.SetActive(false);
        auto& controls = root.AddComponent<game::ControlsType>();
        for (int i = 0; i < panels; ++i) controls.Controls.push_back(root.CreateChild("Panel" + std::to_string(i)));
        return controls;
    }
    static std::string Shown(const game::ControlsType& c) {
        std::string out;
        for (std::size_t i = 0; i < c.Controls.size(); ++i)
            if (c.Controls[i]->ActiveSelf()) out += std::to_string(i);
        return out;
    }
};

struct TypeCase {
    int type;
    const char* shown;
    MobileController mode;
};

class ControlsTypeCaseTest : public ControlsTypeTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ControlsTypeCaseTest, EnabledItShowsTheStoredTypesPanelAndSetsTheMode) {
    engine::Prefs().SetInt("ControlType", GetParam().type);
    game::ControlsType& controls = Panel(4);
    for (const auto& panel : controls.Controls) panel->SetActive(true);
    controls.Object().SetActive(true);
    EXPECT_EQ(controls.controlNum, GetParam().type);
    EXPECT_EQ(Shown(controls), GetParam().shown);
    EXPECT_EQ(VehicleSettings::mobileController, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Types, ControlsTypeCaseTest,
                         ::testing::Values(TypeCase{0, "0", MobileController::TouchScreen},
                                           TypeCase{1, "1", MobileController::SteeringWheel},
                                           TypeCase{2, "2", MobileController::Gyro},
                                           TypeCase{3, "3", MobileController::Joystick},   // mode left as it was
                                           TypeCase{5, "", MobileController::Joystick},    // no panel 5
                                           TypeCase{-1, "", MobileController::Joystick}));

TEST_F(ControlsTypeTest, NothingStoredMeansTouchButtons) {
    game::ControlsType& controls = Panel(3);
    controls.Object().SetActive(true);
    EXPECT_EQ(Shown(controls), "0");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::TouchScreen);
}

TEST_F(ControlsTypeTest, SelectControlsStoresTheTypeAndAppliesIt) {
    game::ControlsType& controls = Panel(3);
    controls.Object().SetActive(true);
    controls.selectControls(2);
    EXPECT_EQ(engine::Prefs().GetInt("ControlType", -1), 2);
    EXPECT_EQ(Shown(controls), "2");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::Gyro);
    controls.selectControls(4);
    EXPECT_EQ(engine::Prefs().GetInt("ControlType", -1), 4);
    EXPECT_EQ(Shown(controls), "");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::Gyro);
    // Shown again, the stored type holds.
    controls.Object().SetActive(false);
    controls.Object().SetActive(true);
    EXPECT_EQ(controls.controlNum, 4);
}

// ---- SetControls ----

TEST_F(ControlsTypeTest, EachPanelHandsOverItsControlsAndAbsentOnesLeaveTheirSlots) {
    SceneObject& kit = SceneObject::Create("Kit");
    auto& set = kit.AddComponent<MobileButtons>();
    auto button = [](SceneObject& parent, const char* name) -> Ref<TouchButton> {
        return parent.CreateChild(name).AddComponent<TouchButton>();
    };
    set.gasButton = button(kit, "OldGas");
    set.leftButton = button(kit, "OldLeft");
    const Ref<TouchButton> oldGas = set.gasButton, oldLeft = set.leftButton;

    // The wheel panel: gas and brake and a wheel, no left or right.
    game::ControlsType& controls = Panel(2);
    SceneObject& wheelPanel = *controls.Controls[1];
    auto& wheelControls = wheelPanel.AddComponent<game::SetControls>();
    wheelControls.gasButton = button(wheelPanel, "Gas");
    wheelControls.brakeButton = button(wheelPanel, "Brake");
    wheelControls.steeringWheel = wheelPanel.CreateChild("Wheel").AddComponent<SteeringWheel>();
    // The touch panel names the control set itself.
    SceneObject& touchPanel = *controls.Controls[0];
    auto& touchControls = touchPanel.AddComponent<game::SetControls>();
    touchControls.mobileButtons = set;
    touchControls.rightButton = button(touchPanel, "Right");

    engine::Prefs().SetInt("ControlType", 1);
    controls.Object().SetActive(true);
    EXPECT_EQ(set.gasButton, wheelControls.gasButton);
    EXPECT_EQ(set.brakeButton, wheelControls.brakeButton);
    EXPECT_EQ(set.steeringWheel, wheelControls.steeringWheel);
    EXPECT_EQ(set.leftButton, oldLeft);
    EXPECT_FALSE(set.rightButton);

    controls.selectControls(0);
    EXPECT_EQ(set.rightButton, touchControls.rightButton);
    EXPECT_EQ(set.gasButton, wheelControls.gasButton) << "the touch panel has no gas button here";
    EXPECT_NE(set.gasButton, oldGas);
}

// ---- the settings toggles ----

class ToggleTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        root = SceneObject::Create("Toggles");
        root->SetActive(false);
        picture = root->CreateChild("Picture").AddComponent<engine::Image>();
        for (const char* name : {"Left", "Right", "Wheel"}) buttons.push_back(SceneObject::Create(name));
        for (const char* name : {"WheelTick", "ButtonsTick"}) ticks.push_back(SceneObject::Create(name));
    }
    template <typename T>
    T& Toggle() {
        T& t = root->AddComponent<T>();
        t.controls = picture->Object();
        t.controlbtn = buttons;
        t.changeimage = {"Picture0", "Picture1"};
        return t;
    }
    std::string Visible() const {
        std::string out;
        for (const auto& b : buttons)
            if (b->ActiveSelf()) out += b->Name() + " ";
        return out;
    }
    int CarControl() { return engine::Prefs().GetInt("carcontrol", -1); }

    Ref<SceneObject> root;
    Ref<engine::Image> picture;
    std::vector<Ref<SceneObject>> buttons;
    std::vector<Ref<SceneObject>> ticks;
};

TEST_F(ToggleTest, SteeringToggleShowsTheStoredChoiceAndSwitchesBetweenButtonsAndWheel) {
    engine::Prefs().SetInt("carcontrol", 1);
    auto& t = Toggle<game::controlswitch1>();
    root->SetActive(true);
    EXPECT_EQ(t.i, 1);
    EXPECT_EQ(picture->sprite, "Picture1");
    EXPECT_EQ(Visible(), "Left Right Wheel ") << "showing it does not touch the buttons";

    t.Switch();
    EXPECT_EQ(t.i, 0);
    EXPECT_EQ(picture->sprite, "Picture0");
    EXPECT_EQ(Visible(), "Left Right ");
    EXPECT_EQ(CarControl(), 0);
    t.Switch();
    EXPECT_EQ(t.i, 1);
    EXPECT_EQ(picture->sprite, "Picture1");
    EXPECT_EQ(Visible(), "Wheel ");
    EXPECT_EQ(CarControl(), 1);

    t.i = 7;
    t.Switch();
    EXPECT_EQ(t.i, 7);
    EXPECT_EQ(Visible(), "Wheel ");

    t.LeftRight();
    EXPECT_EQ(CarControl(), 0);
    EXPECT_EQ(Visible(), "Left Right ");
    t.Streeing();
    EXPECT_EQ(CarControl(), 1);
    EXPECT_EQ(Visible(), "Wheel ");

    // Shown again after a change: the stored state's picture, the buttons as they are.
    t.LeftRight();
    buttons[2]->SetActive(true);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(t.i, 0);
    EXPECT_EQ(picture->sprite, "Picture0");
    EXPECT_EQ(Visible(), "Left Right Wheel ");
}

struct SoundCase {
    bool stored;
    float value;  // stored as a float, as the main menu does
    int i;
    const char* picture;
};

class SoundToggleTest : public ToggleTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundToggleTest, ShowsTheStoredSound) {
    if (GetParam().stored) engine::Prefs().SetFloat("Sound", GetParam().value);
    auto& t = Toggle<game::controlswitch>();
    root->SetActive(true);
    EXPECT_EQ(t.i, GetParam().i);
    EXPECT_EQ(picture->sprite, GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundToggleTest,
                         ::testing::Values(SoundCase{true, 1.0f, 0, "Picture0"}, SoundCase{true, 0.0f, 1, "Picture1"},
                                           SoundCase{false, 0.0f, 1, "Picture1"}));

TEST_F(ToggleTest, SoundToggleFlipsAndOnlySwitch1StoresTheSound) {
    engine::Prefs().SetInt("Sound", 1);
    auto& t = Toggle<game::controlswitch>();
    t.tick = ticks;
    root->SetActive(true);
    t.Switch();
    EXPECT_EQ(t.i, 1);
    EXPECT_EQ(picture->sprite, "Picture1");
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 1) << "Switch stores nothing";
    t.Switch1();
    EXPECT_EQ(t.i, 0);
    EXPECT_EQ(picture->sprite, "Picture0");
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 1);
    t.Switch1();
    EXPECT_EQ(t.i, 1);
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 0);
    t.i = 2;
    t.Switch1();
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 0);
    EXPECT_EQ(picture->sprite, "Picture1");

    t.Streeing();
    EXPECT_EQ(CarControl(), 1);
    EXPECT_EQ(Visible(), "Wheel ");
    EXPECT_TRUE(ticks[0]->ActiveSelf());
    EXPECT_FALSE(ticks[1]->ActiveSelf());
    t.LeftRight();
    EXPECT_EQ(CarControl(), 0);
    EXPECT_EQ(Visible(), "Left Right ");
    EXPECT_FALSE(ticks[0]->ActiveSelf());
    EXPECT_TRUE(ticks[1]->ActiveSelf());
}

}  // namespace
