/*
 * Rides the day city under each control scheme and follows input from finger, key or tilt to the
 * bicycle's forwardInput and steerInput. Start stores the scheme, loads the scene and fills ride
 * and bike, which the tests then read. Shown reports which control panels are up, and Tap works
 * the menus through the UI system as a finger would. Further tests step through the schemes in the
 * pause menu, compare the panels' places with the HUD's and watch the crank turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/vehicle/ControlsType.h"
#include "game/vehicle/Padel.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/TouchButton.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using packages::vehicle_physics::MobileController;
using packages::vehicle_physics::VehicleSettings;

// The day city with the ride on top, the stored control type set first.
class RideControlPanel : public testsupport::RuntimeFixture {
protected:
    void TearDown() override {
        // The setting is static and outlives the runtime, so a test that chose the wheel or tilt
        // would otherwise pass its scheme on to the next one.
        VehicleSettings::mobileController = MobileController::TouchScreen;
        RuntimeFixture::TearDown();
    }
    // Returns void because ASSERT_NE needs that, so ride and bike are handed over as members. Both
    // preferences are written before the load, so that start-up code finds them in place.
    void Start(int controlType) {
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", 0);
        engine::Prefs().SetInt("ControlType", controlType);
        Rt().scenes.LoadNow("CityDay");
        Frames(10);
        ride = game::GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        RunSeconds(1.5f);  // past the start-up overlay
        bike = game::SpawnHandler::_carcontroller.Get();
        ASSERT_NE(bike, nullptr);
    }
    // The one active object at `path`, or null.
    SceneObject* Find(const std::string& path) {
        std::vector<SceneObject*> found = Rt().FindByPath(path, false);
        // Two or more matches give null just as none does, so a path must be long enough to name a
        // single object.
        return found.size() == 1 ? found[0] : nullptr;
    }
    Vec2 CentreOf(const std::string& path) {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        // With the object missing the test has already failed with the path in its message; the
        // point (-100, -100) lies off the canvas, so a tap there should land on nothing.
        return o ? o->GetComponent<engine::RectTransform>()->CanvasBounds().Center() : Vec2(-100.0f);
    }
    std::string Shown() {
        std::string out;
        // Each panel's name is followed by a space, so one panel gives "TouchControls " and none
        // gives an empty string. Two panels up at once would give both names and fail the
        // comparison.
        for (const char* panel : {"TouchControls", "WheelControls", "TiltControls"})
            if (Find(std::string("GPButtons/") + panel)) out += std::string(panel) + " ";
        return out;
    }
    // Down and up come with no frame between them. The tests look at the outcome straight after,
    // so a button has to act within these calls and not on the next frame.
    void Tap(const std::string& path) {
        Ui().PointerDown(3, CentreOf(path));
        Ui().PointerUp(3, CentreOf(path));
    }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }

    game::GamePlayScript* ride = nullptr;
    packages::bike_physics::BicycleController* bike = nullptr;
};

TEST_F(RideControlPanel, TheStoredTouchButtonsShowAndFillTheControlSet) {
    Start(0);
    EXPECT_EQ(Shown(), "TouchControls ");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::TouchScreen);
    auto* set = Rt().FindObjectOfType<packages::vehicle_physics::MobileButtons>(true);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->leftButton && set->rightButton && set->gasButton && set->brakeButton);
    // Paths are compared to show that the control set holds the very buttons of the visible panel,
    // not merely some buttons.
    EXPECT_EQ(set->gasButton->Object().Path(), Find("TouchControls/Pedal")->Path());
    EXPECT_EQ(set->leftButton->Object().Path(), Find("TouchControls/Left")->Path());
}

TEST_F(RideControlPanel, TheWheelPanelPedalsAndSteersTheTaxiAndTheKeysStillWork) {
    Start(1);
    EXPECT_EQ(Shown(), "WheelControls ");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::SteeringWheel);
    Ui().PointerDown(3, CentreOf("WheelControls/Pedal"));
    // A second finger turns the wheel a quarter to the right.
    const Vec2 centre = CentreOf("WheelControls/SteeringWheel");
    // The finger moves from (0, 60) off the hub through (45, 45) to (60, 0), two steps of 45
    // degrees, with a frame after each so that the wheel can follow. It uses pointer 4 because
    // pointer 3 is still holding the pedal.
    Ui().PointerDown(4, centre + Vec2(0.0f, 60.0f));
    Frames(1);
    Ui().PointerMove(4, centre + Vec2(45.0f, 45.0f));
    Frames(1);
    Ui().PointerMove(4, centre + Vec2(60.0f, 0.0f));
    Frames(3);
    EXPECT_FLOAT_EQ(bike->forwardInput, 1.0f);
    EXPECT_NEAR(bike->steerInput, 0.33f, 1e-4f);
    const Vec3 start = bike->Object().transform.Position();
    RunSeconds(2.0f);
    // Measures the straight line from the start, which is shorter than the path ridden since the
    // bicycle is steering. It shows that the inputs really move the taxi and are not just stored.
    EXPECT_GT(glm::length(bike->Object().transform.Position() - start), 3.0f);

    // Both let go; the wheel comes back and the keyboard steers on its own.
    Ui().PointerUp(3, CentreOf("WheelControls/Pedal"));
    // Each finger is lifted under its own id, this one where it last was, out on the rim. The
    // frames that follow give the wheel time to return before steering is expected to be exactly
    // 0.
    Ui().PointerUp(4, centre + Vec2(60.0f, 0.0f));
    Frames(10);
    EXPECT_FLOAT_EQ(bike->forwardInput, 0.0f);
    EXPECT_FLOAT_EQ(bike->steerInput, 0.0f);
    Rt().input.PressKey("a");
    Frames(30);
    EXPECT_LT(bike->steerInput, -0.5f);
}

TEST_F(RideControlPanel, TiltingThePhoneSteersInTheTiltScheme) {
    Start(2);
    EXPECT_EQ(Shown(), "TiltControls ");
    Rt().input.SetAcceleration(Vec3(0.25f, 0.0f, -0.95f));
    Frames(2);
    // The sideways part of the acceleration, 0.25, has to come out doubled.
    EXPECT_FLOAT_EQ(bike->steerInput, 0.5f);
}

TEST_F(RideControlPanel, ThePauseMenuStepsThroughTheSchemes) {
    Start(0);
    Tap("GPButtons/Pause");
    ASSERT_TRUE(ride->pauseScreen->ActiveSelf());
    EXPECT_TRUE(Find("PauseScreen/Card/Controls0")) << "the stored scheme is the one shown";
    Tap("PauseScreen/Card/NextControls");
    // The preference changes as soon as the button is tapped, while the panel is checked only
    // after Resume. The default of -1 is no scheme, so a key that was never written cannot pass.
    EXPECT_EQ(engine::Prefs().GetInt("ControlType", -1), 1);
    EXPECT_FALSE(Find("PauseScreen/Card/Controls0"));
    EXPECT_TRUE(Find("PauseScreen/Card/Controls1"));
    Tap("PauseScreen/Card/Resume");
    EXPECT_EQ(Shown(), "WheelControls ");
    EXPECT_EQ(VehicleSettings::mobileController, MobileController::SteeringWheel);

    Tap("GPButtons/Pause");
    EXPECT_TRUE(Find("PauseScreen/Card/Controls1"));
    Tap("PauseScreen/Card/NextControls");
    Tap("PauseScreen/Card/Resume");
    EXPECT_EQ(Shown(), "TiltControls ");
    EXPECT_EQ(engine::Prefs().GetInt("ControlType", -1), 2);

    // Past tilt only the keyboard and gamepad steer; back again brings the tilt panel.
    Tap("GPButtons/Pause");
    Tap("PauseScreen/Card/NextControls");
    EXPECT_TRUE(Find("PauseScreen/Card/Controls3"));
    Tap("PauseScreen/Card/Resume");
    // Scheme 3 has no panel of its own, so nothing is shown, yet the keyboard must still steer.
    EXPECT_EQ(Shown(), "");
    Rt().input.PressKey("a");
    Frames(30);
    EXPECT_LT(bike->steerInput, -0.5f);
    Rt().input.ReleaseKey("a");
    Tap("GPButtons/Pause");
    Tap("PauseScreen/Card/PreviousControls");
    Tap("PauseScreen/Card/Resume");
    EXPECT_EQ(Shown(), "TiltControls ");
}

TEST_F(RideControlPanel, EachPanelFitsTheScreenBesideTheHud) {
    Start(0);
    auto* controls = ride->gpButtons->GetComponent<game::ControlsType>();
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(controls->Controls.size(), 3u);
    // Gathered once, from direct children that are active and have a Graphic. The control panels
    // sit under GPButtons too: one given a Graphic of its own would count as HUD, and its buttons
    // would then be reported as covering it.
    std::vector<std::pair<std::string, engine::Rect>> hud;
    for (const char* parent : {"GamePlayCanvas/Hud", "GamePlayCanvas/GPButtons"})
        for (engine::Transform* t : Find(parent)->transform.Children())
            if (auto* rect = t->Object().GetComponent<engine::RectTransform>();
                rect && t->Object().ActiveSelf() && t->Object().GetComponent<engine::Graphic>())
                hud.emplace_back(t->Object().Name(), rect->CanvasBounds());
    for (int type = 0; type < 3; ++type) {
        // Switches the panel on before its children are measured. The index stays below 3 because
        // the fourth scheme has no entry in Controls.
        controls->selectControls(type);
        for (engine::Transform* t : controls->Controls[static_cast<std::size_t>(type)]->transform.Children()) {
            const engine::Rect r = t->Object().GetComponent<engine::RectTransform>()->CanvasBounds();
            EXPECT_TRUE(r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= 1280.0f && r.max.y <= 720.0f)
                << t->Object().Name();
            for (const auto& [name, other] : hud) {
                const engine::Rect overlap = r.Intersect(other);
                // Edges may touch: a button ending at x = 200 beside one starting at 200 overlaps
                // with width 0 and passes.
                EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() == 0.0f || overlap.Height() == 0.0f)
                    << t->Object().Name() << " of panel " << type << " covers " << name;
            }
        }
    }
}

TEST_F(RideControlPanel, TheTaxisCrankTurnsWhileItRides) {
    Start(0);
    auto* padel = bike->Object().GetComponentInChildren<game::Padel>();
    ASSERT_NE(padel, nullptr);
    EXPECT_EQ(padel->linkToBike.Get(), bike);
    ASSERT_TRUE(padel->pedalLeft && padel->pedalRight);
    const engine::Quat before = padel->Object().transform.LocalRotation();
    Rt().input.SetVirtualAxis("Vertical", 1.0f);
    RunSeconds(2.0f);
    // For unit quaternions the absolute dot product is the cosine of half the angle between them,
    // so below 0.999 means a turn of more than about 5 degrees. The absolute value is needed
    // because q and -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(before, padel->Object().transform.LocalRotation())), 0.999f);
    // The pedals turn against the crank: level in the bicycle's frame.
    const engine::Quat crank = padel->Object().transform.LocalRotation();
    // Crank times pedal gives the pedal's rotation with the crank's own turn included. If the
    // pedal turns back as far as the crank turns forward, the product stays at the identity; above
    // 0.9999 allows about 1.6 degrees of error.
    const engine::Quat left = crank * padel->pedalLeft->transform.LocalRotation();
    const engine::Quat right = crank * padel->pedalRight->transform.LocalRotation();
    EXPECT_GT(std::abs(glm::dot(left, engine::Quat(1, 0, 0, 0))), 0.9999f);
    EXPECT_GT(std::abs(glm::dot(right, engine::EulerDegrees(0.0f, 180.0f, 0.0f))), 0.9999f) << "mirrored, level";
}

}  // namespace
