/*
 * Loads the stunt level through the registered content and checks its state after the first frame
 * and through the intro. The fixture's loader writes the stored vehicle and level, loads the scene
 * and keeps a reference to the intro camera script. The tests then read the game's static
 * instances and flags, which are filled in by the loaded scene. Time moves on only when a test
 * runs frames or seconds.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/StartCamScript.h"
#include "game/passengers/PassengerSitScript.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/stunt_physics/VehicleView.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using game::GameManagerScript;

class StuntLevelSceneTest : public testsupport::RuntimeFixture {
protected:
    // The preferences are written before the scene loads, since the level picks its vehicle from
    // them. The one frame lets the new objects start before a test looks at them.
    void Load(int vehicle = 0) {
        content::RegisterAll(Rt());
        Rt().Prefs().SetInt("CurrentVehicle", vehicle);
        Rt().Prefs().SetInt("CurrentLevel", 1);
        Rt().scenes.LoadNow("StuntLevel");
        Frames(1);
        intro = Rt().FindObjectOfType<game::StartCamScript>();
        ASSERT_TRUE(intro);
    }
    // An empty reference counts as hidden, and so does an active object under an inactive parent.
    bool Shown(const engine::Ref<engine::SceneObject>& o) const { return o && o->ActiveInHierarchy(); }
    engine::Ref<game::StartCamScript> intro;
};

TEST_F(StuntLevelSceneTest, TheVehicleIsTheStoredChoiceAtTheStartWithTheCamerasOnIt) {
    Load(2);
    engine::SceneObject* car = game::VehicleManagerScript::SelectedCar.Get();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->Name(), "StuntSport");
    EXPECT_TRUE(car->CompareTag("Player"));
    // One frame has already run, so the car may have moved a little from z 0.
    EXPECT_NEAR(car->transform.Position().z, 0.0f, 0.2f);
    ASSERT_TRUE(game::CameraFollow::instance);
    EXPECT_EQ(game::CameraFollow::instance->vehicleView.Get(), car->GetComponent<packages::stunt_physics::VehicleView>());
    // The respawn point begins as the start position itself, compared by identity.
    EXPECT_EQ(game::VehicleManagerScript::lastpointPosition.Get(), game::VehicleManagerScript::instance->carStartPos.Get());
}

TEST_F(StuntLevelSceneTest, AStoredVehicleWithNoStuntModelGetsTheFirstOneAndALogLine) {
    // No template matches 42, so the first stunt car must stand in for it and the log must say
    // why.
    Load(42);
    ASSERT_TRUE(game::VehicleManagerScript::SelectedCar);
    EXPECT_EQ(game::VehicleManagerScript::SelectedCar->Name(), "StuntClassic");
    EXPECT_TRUE(engine::Log::Contains("stored vehicle 42 has no stunt template"));
}

TEST_F(StuntLevelSceneTest, TheIntroCountsThreeTwoOneGoThenStartsTheClock) {
    Load();
    GameManagerScript& level = *GameManagerScript::instance;
    EXPECT_FALSE(Shown(level.Controls));
    const struct {
        float at;  // seconds since the scene loaded
        const engine::Ref<engine::SceneObject>* shown;
        bool started;
    } steps[] = {{5.45f, nullptr, false}, {5.6f, &intro->c3, false}, {6.6f, &intro->c2, false}, {7.6f, &intro->c1, false},
                 {8.6f, &intro->go, true}};
    // The table holds times since loading, so the loop runs just the difference: 5.45 s, then 0.15
    // s, then 1 s for each later step.
    float now = 0.0f;
    for (const auto& s : steps) {
        RunSeconds(s.at - now);
        now = s.at;
        // Compares addresses of the references. The first step has a null one, which matches none
        // of the four, so they must all be hidden then.
        for (const auto* count : {&intro->c3, &intro->c2, &intro->c1, &intro->go})
            EXPECT_EQ(Shown(*count), count == s.shown) << s.at;
        EXPECT_EQ(GameManagerScript::GameStart, s.started) << s.at;
        EXPECT_EQ(Shown(level.Controls), s.started) << s.at;
        if (!s.started) {
            EXPECT_FLOAT_EQ(GameManagerScript::currentTime, 300.0f) << "the clock waits for the intro";
        }
    }
    // This brings the total to about 10.1 s, enough for the camera to go and for the clock to have
    // left 300.
    RunSeconds(1.5f);
    EXPECT_FALSE(intro->Object().ActiveSelf()) << "the intro camera goes 1.5 s after the hand-over";
    EXPECT_LT(GameManagerScript::currentTime, 300.0f);
}

TEST_F(StuntLevelSceneTest, TheBoxBesideTheTrackHasItsPassengerWaiting) {
    Load();
    auto* box = Rt().FindObjectOfType<game::PassengerSitScript>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->randomNum, 1) << "a fresh data folder starts the cycle at 1";
    ASSERT_TRUE(box->tempPassenger);
    // The passenger must hang directly under the box's passenger holder.
    EXPECT_EQ(box->tempPassenger->transform.Parent(), &box->Passenger->transform);
    EXPECT_TRUE(box->ParkingBar);
}

}  // namespace
