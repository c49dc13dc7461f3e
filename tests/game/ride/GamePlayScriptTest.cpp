/*
 * Runs the ride scene through start-up, play, pause, failure and exit, and checks the store, the
 * clock, the audio volume and the scene objects at each stage. Tests write stored settings and
 * static selections first, because LoadRide reads some of them during creation and the first frame
 * applies others. After that they call ride methods directly and step time with Frames or
 * RunSeconds. Delays are bracketed by one check shortly before the due time and one shortly after.
 * Pausing sets the time scale to 0, so several tests confirm that delayed steps wait for Resume.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Mesh.h"
#include "packages/analytics/Analytics.h"
#include "tests/game/ride/RideTestScene.h"

namespace {

using game::GamePlayScript;
using game::SpawnHandler;
using engine::SceneObject;
using ridetest::RideFixture;

class RideStartUpTest : public RideFixture {};

// Without the First23 flag, creation itself writes damage 0 and fuel 1 for the current vehicle,
// here number 2, and sets the flag. The store is checked before any frame runs, because the first
// frame already takes its damage and fuel from there.
TEST_F(RideStartUpTest, FirstRunStoresAFreshVehicleBeforeTheFirstFrame) {
    Store().SetInt("CurrentVehicle", 2);
    Store().SetFloat("1FuelValue", 0.3f);
    LoadRide();
    EXPECT_EQ(Store().GetInt("First23"), 1);
    EXPECT_TRUE(Store().HasKey("2CarDemageValue"));
    // The fallback of -1 tells a stored zero apart from a missing key.
    EXPECT_FLOAT_EQ(Store().GetFloat("2CarDemageValue", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Store().GetFloat("2FuelValue", -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Store().GetFloat("1FuelValue"), 0.3f) << "another vehicle's values stay";
    Frames(1);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_FLOAT_EQ(SpawnHandler::_carcontroller->fuelLevel, 1.0f);
}

// With First23 already set, creation leaves the stored values alone and the first frame applies
// them to the ride and the vehicle.
TEST_F(RideStartUpTest, LaterRunsRestoreTheVehiclesStoredDamageAndFuel) {
    Store().SetInt("First23", 1);
    Store().SetInt("CurrentVehicle", 1);
    Store().SetFloat("1CarDemageValue", 0.35f);
    Store().SetFloat("1FuelValue", 0.4f);
    LoadRide();
    EXPECT_FLOAT_EQ(Store().GetFloat("1CarDemageValue"), 0.35f) << "not overwritten at creation";
    Frames(1);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.35f);
    // Damage maps to the needle at 100 degrees per unit, so 0.35 gives 35. The needle turns the
    // negative way, which reads back as 360 - 35 = 325.
    EXPECT_FLOAT_EQ(Ride().DamageArrowRotation, 35.0f);
    EXPECT_NEAR(Ride().DamageArrow->transform.LocalEulerAngles().z, 325.0f, 1e-3f);
    EXPECT_FLOAT_EQ(SpawnHandler::_carcontroller->fuelLevel, 0.4f);
}

TEST_F(RideStartUpTest, AVehicleWithNothingStoredStartsUndamagedWithAFullTank) {
    Store().SetInt("First23", 1);
    Store().SetInt("CurrentVehicle", 2);
    LoadRide();
    // The tank is nearly emptied before the first frame, so a full tank afterwards must come from
    // that frame and not from the vehicle's own starting value.
    SpawnHandler::_carcontroller->fuelLevel = 0.1f;
    Frames(1);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, 0.0f);
    EXPECT_FLOAT_EQ(SpawnHandler::_carcontroller->fuelLevel, 1.0f);
    // The defaults are applied without being written, so the damage key is still missing after the
    // first frame.
    EXPECT_FALSE(Store().HasKey("2CarDemageValue"));
}

TEST_F(RideStartUpTest, CreationReadsTheSelectionsVolumeAndTimeScale) {
    Store().SetInt("SelectedMission", 4);
    Store().SetInt("UnlockedDrivingTest", 3);
    Store().SetFloat("SoundVol", 0.25f);
    // The clock starts frozen, as a pause would leave it, and creation has to set it running
    // again. The mission and driving test values not stored here fall back to 1.
    engine::Time::SetScale(0.0f);
    LoadRide();
    EXPECT_EQ(Ride().selectedMissionPrefs, 4);
    EXPECT_EQ(Ride().unlockedDrivingTestPrefs, 3);
    EXPECT_EQ(Ride().unlockedMissionPrefs, 1);
    EXPECT_EQ(Ride().selectedDrivingTestPrefs, 1);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.25f);
    EXPECT_EQ(GamePlayScript::_instance.Get(), &Ride());
}

// A stored mode number, the mode it must turn into, and whether the pick points appear in that
// mode.
struct ModeCase {
    int stored;
    GamePlayScript::NewGameMode mode;
    bool pickPoints;
};

class RideModeTest : public RideFixture, public ::testing::WithParamInterface<ModeCase> {};

// The checks at 1.9 s and 2.1 s bracket the two-second delay. The signals come on in each mode, so
// they show that the delayed step ran even where the pick points stay off.
TEST_P(RideModeTest, TheStoredModeDecidesWhetherPickPointsComeOnAfterTwoSeconds) {
    Store().SetInt("Mode", GetParam().stored);
    LoadRide();
    EXPECT_EQ(Ride().NewcurrentMode, GetParam().mode);
    RunSeconds(1.9f);
    EXPECT_FALSE(Ride().PickPoints->ActiveSelf());
    EXPECT_FALSE(Ride().Signals->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_EQ(Ride().PickPoints->ActiveSelf(), GetParam().pickPoints);
    EXPECT_TRUE(Ride().Signals->ActiveSelf());
}

// Stored 1 selects career mode; 0 and the out-of-range values 2 and -1 end up in free mode.
INSTANTIATE_TEST_SUITE_P(Modes, RideModeTest,
                         ::testing::Values(ModeCase{0, GamePlayScript::NewGameMode::FreeMode, false},
                                           ModeCase{1, GamePlayScript::NewGameMode::CareerMode, true},
                                           ModeCase{2, GamePlayScript::NewGameMode::FreeMode, false},
                                           ModeCase{-1, GamePlayScript::NewGameMode::FreeMode, false}));

class RideFirstFrameTest : public RideFixture {};

// The first frame turns off the loader's camera and canvas but keeps its environment, which the
// ride goes on using. The overlay is checked at about 1.2 s and 1.4 s, on either side of its
// delay.
TEST_F(RideFirstFrameTest, TheCityLoaderHandsOverAndTheStartOverlayGoesAfterOnePointThreeSeconds) {
    LoadRide();
    Frames(1);
    EXPECT_FALSE(world.cityCam->ActiveSelf());
    EXPECT_FALSE(world.cityCanvas->ActiveSelf());
    EXPECT_TRUE(world.cityEnv->ActiveSelf());
    EXPECT_TRUE(Ride().nextscene);
    RunSeconds(1.2f);
    EXPECT_TRUE(Ride().LoadingatStart->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(Ride().LoadingatStart->ActiveSelf());
}

TEST_F(RideFirstFrameTest, WithoutACityLoaderTheRideStillStartsAndSaysSo) {
    // The option has to be set before LoadRide, which builds the scene from it.
    options.withCityLoader = false;
    LoadRide();
    Frames(1);
    EXPECT_FALSE(Ride().nextscene);
    EXPECT_TRUE(engine::Log::Contains("no LoadNextScene"));
    RunSeconds(2.5f);
    EXPECT_TRUE(Ride().Signals->ActiveSelf());
}

// Static fields outlive a scene, so leftovers from an earlier ride are planted here and the first
// frame must clear both.
TEST_F(RideFirstFrameTest, TheFareStaticsStartAtZero) {
    GamePlayScript::TotalFair = 40;
    GamePlayScript::TotalDistanceFromFinalPoint = 300;
    LoadRide();
    Frames(1);
    EXPECT_EQ(GamePlayScript::TotalFair, 0);
    EXPECT_EQ(GamePlayScript::TotalDistanceFromFinalPoint, 0);
}

TEST_F(RideFirstFrameTest, TheStartEventNamesTheModeAndTheEnvironment) {
    Store().SetInt("Mode", 1);
    game::VehicleSelection::CurrentEnvName = "CityNight";
    LoadRide();
    Frames(1);
    auto& analytics = packages::analytics::Analytics::Current();
    EXPECT_TRUE(analytics.Initialized());
    // This stops the test if nothing was recorded, since back() on an empty vector is undefined
    // behaviour. The start event must be the last line recorded.
    ASSERT_FALSE(analytics.Lines().empty());
    EXPECT_NE(analytics.Lines().back().find("Mode 1 Enviroment  CityNight"), std::string::npos)
        << analytics.Lines().back();
    EXPECT_NE(analytics.Lines().back().find("start"), std::string::npos);
}

// Leaving writes to the keys prefixed with the current vehicle's number, 1 here, so the 0.7 stored
// for vehicle 0 must survive.
TEST_F(RideFirstFrameTest, LeavingTheSceneStoresThatVehiclesDamageAndFuelOnly) {
    Store().SetInt("First23", 1);
    Store().SetInt("CurrentVehicle", 1);
    Store().SetFloat("0FuelValue", 0.7f);
    LoadRide();
    Frames(2);
    Ride().CarDamageValue = 0.15f;
    SpawnHandler::_carcontroller->fuelLevel = 0.55f;
    Frames(1);
    Rt().scenes.LoadNow("_MainMenu");
    EXPECT_FLOAT_EQ(Store().GetFloat("1CarDemageValue"), 0.15f);
    // A frame runs between setting the fuel and leaving, so the stored value is compared with a
    // wider tolerance than the damage.
    EXPECT_NEAR(Store().GetFloat("1FuelValue"), 0.55f, 1e-3f);
    EXPECT_FLOAT_EQ(Store().GetFloat("0FuelValue"), 0.7f);
}

// ---- Play time ----

struct PlayTimeCase {
    int storedBefore;
    int claimed1;
    int expectedAvailable1;
    int expectedAvailable3;
};

// A row gives the play time stored beforehand, whether achievement 1 is already claimed, and the
// two availability flags expected after the first twenty-second step.
class PlayTimeTest : public RideFixture, public ::testing::WithParamInterface<PlayTimeCase> {};

TEST_P(PlayTimeTest, EveryTwentySecondsThePlayTimeIsAddedAndAchievementsOpen) {
    const PlayTimeCase& c = GetParam();
    Store().SetInt("GameTime", c.storedBefore);
    Store().SetInt("Achievement1Claimed", c.claimed1);
    LoadRide();
    RunSeconds(19.5f);
    // Nothing is stored until a full step is over: at 19.5 s the old total stands, at 20.5 s it
    // has grown by 20.
    EXPECT_EQ(Store().GetInt("GameTime"), c.storedBefore);
    RunSeconds(1.0f);
    EXPECT_EQ(Store().GetInt("GameTime"), c.storedBefore + 20);
    EXPECT_EQ(Ride().thisTime, 20);
    EXPECT_EQ(Store().GetInt("Achievement1Available"), c.expectedAvailable1);
    EXPECT_EQ(Store().GetInt("Achievement3Available"), c.expectedAvailable3);
    RunSeconds(20.0f);
    EXPECT_EQ(Store().GetInt("GameTime"), c.storedBefore + 40);
}

// Achievement 1 opens at 600 seconds and achievement 3 at 1200. So 579 + 20 = 599 opens nothing,
// 580 + 20 = 600 opens the first, and 1180 + 20 = 1200 opens both. A claimed achievement 1 stays
// closed at 610, and 1179 stops one second short of the second limit.
INSTANTIATE_TEST_SUITE_P(Thresholds, PlayTimeTest,
                         ::testing::Values(PlayTimeCase{0, 0, 0, 0}, PlayTimeCase{579, 0, 0, 0},
                                           PlayTimeCase{580, 0, 1, 0}, PlayTimeCase{590, 1, 0, 0},
                                           PlayTimeCase{1180, 0, 1, 1}, PlayTimeCase{1179, 1, 0, 0}));

// With achievement 3 claimed, one more step is stored, 100 + 20 = 120, and then the counting
// stops: another 45 seconds would otherwise have added two more steps.
TEST_F(RideFixture, AfterAchievementThreeIsClaimedThePlayTimeIsFlushedOnceMore) {
    Store().SetInt("Achievement3Claimed", 1);
    Store().SetInt("GameTime", 100);
    LoadRide();
    RunSeconds(20.5f);
    EXPECT_EQ(Store().GetInt("GameTime"), 120);
    RunSeconds(45.0f);
    EXPECT_EQ(Store().GetInt("GameTime"), 120);
    EXPECT_EQ(Store().GetInt("Achievement3Available"), 0);
}

TEST_F(RideFixture, PauseFreezesThePlayTimeAndTheDelayedSteps) {
    Store().SetInt("Mode", 1);
    Store().SetFloat("SoundVol", 0.6f);
    LoadRide();
    // One second is too short for both the 1.3 s overlay and the 2 s pick points, so both are
    // still pending when the pause begins.
    RunSeconds(1.0f);
    Ride().Pause();
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.0f);
    EXPECT_TRUE(Ride().pauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.0f);
    RunSeconds(60.0f);
    EXPECT_FALSE(Ride().PickPoints->ActiveSelf());
    EXPECT_TRUE(Ride().LoadingatStart->ActiveSelf());
    Ride().Resume();
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FALSE(Ride().pauseScreen->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.6f);
    // Game time now reaches 1.0 + 1.1 = 2.1 s, just past the pick point delay.
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().PickPoints->ActiveSelf());
    // This brings game time to 19.6 s, just short of the first play time step, and the next second
    // takes it to 20.6 s.
    RunSeconds(17.5f);
    EXPECT_EQ(Store().GetInt("GameTime"), 0);
    RunSeconds(1.0f);
    EXPECT_EQ(Store().GetInt("GameTime"), 20) << "the paused minute is not counted";
}

// ---- Rain ----

TEST_F(RideFixture, AtNightTheRainTogglesEveryFiftySecondsFromThirty) {
    game::VehicleSelection::nightenv = true;
    LoadRide();
    const float dt = 0.1f;
    RunSeconds(29.8f, dt);
    EXPECT_FALSE(Ride().rain->ActiveSelf());
    RunSeconds(1.2f, dt);  // 31 s
    EXPECT_TRUE(Ride().rain->ActiveSelf());
    EXPECT_TRUE(Ride().isRain);
    RunSeconds(50.0f, dt);  // 81 s
    EXPECT_FALSE(Ride().rain->ActiveSelf());
    RunSeconds(50.0f, dt);  // 131 s
    EXPECT_TRUE(Ride().rain->ActiveSelf());
}

TEST_F(RideFixture, ByDayTheRainObjectIsNeverTouched) {
    LoadRide();
    // The rain is switched on by hand, so a night-time toggle would show up: 85 seconds covers
    // both the 30 s and the 80 s marks.
    Ride().rain->SetActive(true);
    RunSeconds(85.0f, 0.1f);
    EXPECT_TRUE(Ride().rain->ActiveSelf());
    EXPECT_FALSE(Ride().isRain);
}

TEST_F(RideFixture, PauseHoldsTheRain) {
    game::VehicleSelection::nightenv = true;
    LoadRide();
    RunSeconds(20.0f, 0.1f);
    Ride().Pause();
    // These 30 seconds pass while paused and do not count, so the rain is still 10 seconds of game
    // time away on Resume.
    RunSeconds(30.0f, 0.1f);
    Ride().Resume();
    RunSeconds(9.0f, 0.1f);  // 29 s of game time
    EXPECT_FALSE(Ride().rain->ActiveSelf());
    RunSeconds(2.0f, 0.1f);
    EXPECT_TRUE(Ride().rain->ActiveSelf());
}

// ---- Level failed ----

TEST_F(RideFixture, LevelFailedTwiceInOneFrameShowsTheScreenOnce) {
    LoadRide();
    Frames(2);
    Ride().StartTimer(100.0f);
    Ride().ShowGPButtons();
    Ride().LevelFailed();
    Ride().LevelFailed();
    EXPECT_FALSE(Ride().gpButtons->ActiveSelf());
    EXPECT_FALSE(Ride().kitButtons->ActiveSelf());
    EXPECT_TRUE(world.timer->stop);
    EXPECT_FALSE(world.timerPanel->ActiveSelf());
    RunSeconds(0.9f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failProbe->enables, 1);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.0f);
    EXPECT_FALSE(Taxi().ActiveSelf());
    // The clock is frozen by now, so this checks that nothing enables the screen again while the
    // game stands still.
    RunSeconds(2.0f);
    EXPECT_EQ(world.failProbe->enables, 1);
}

// Takes the same one-second path to the failed screen as LevelFailed, but leaves the buttons on
// and the timer running.
TEST_F(RideFixture, GameOverShowsTheFailedScreenWithoutTouchingTheButtonsOrTimer) {
    LoadRide();
    Frames(2);
    Ride().StartTimer(100.0f);
    Ride().ShowGPButtons();
    Ride().ShowGameOver();
    EXPECT_TRUE(Ride().gpButtons->ActiveSelf());
    EXPECT_FALSE(world.timer->stop);
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_FALSE(Taxi().ActiveSelf());
}

TEST_F(RideFixture, PauseHoldsTheLevelFailedDelay) {
    LoadRide();
    Frames(2);
    Ride().LevelFailed();
    // Pausing straight after the failure leaves almost the whole delay to run. Five paused seconds
    // must not use it up, and 1.1 s after Resume is enough.
    Ride().Pause();
    RunSeconds(5.0f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    Ride().Resume();
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
}

// ---- Leaving ----

struct LeaveCase {
    const char* name;
    void (GamePlayScript::*operation)();
    const char* envName;
    const char* expectedScene;
};

class RideLeaveTest : public RideFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RideLeaveTest, LeavingShowsTheOverlayResetsTimeAndLoadsTheScene) {
    game::VehicleSelection::CurrentEnvName = GetParam().envName;
    LoadRide();
    Frames(2);
    // Pausing first makes the time scale 0, so the check for 1 proves that leaving resets it.
    // Otherwise the next scene would start frozen.
    Ride().Pause();
    (Ride().*GetParam().operation)();
    EXPECT_TRUE(Ride().loading->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 1.0f);
    // The overlay and the time scale change within the call itself; the scene switch needs some
    // frames to finish.
    Frames(6);
    EXPECT_TRUE(Rt().scenes.IsLoaded(GetParam().expectedScene));
    EXPECT_FALSE(Rt().scenes.IsLoaded("_GamePlay"));
}

// Restart loads whichever environment is selected, while Home goes to the menu even though
// CityNight is selected.
INSTANTIATE_TEST_SUITE_P(Ways, RideLeaveTest,
                         ::testing::Values(LeaveCase{"RestartDay", &GamePlayScript::Restart, "CityDay", "CityDay"},
                                           LeaveCase{"RestartNight", &GamePlayScript::Restart, "CityNight",
                                                     "CityNight"},
                                           LeaveCase{"Home", &GamePlayScript::Home, "CityNight", "_MainMenu"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) {
                             // GoogleTest puts this name into the test's full name, so it must be
                             // unique and made of letters and digits.
                             return std::string(param.param.name);
                         });

// ---- Screens ----

TEST_F(RideFixture, TheClientPanelHoldsTheVehicleUntilConfirmed) {
    LoadRide();
    Frames(2);
    Ride().ShowClientPanel();
    EXPECT_TRUE(Ride().ClientPanel->ActiveSelf());
    EXPECT_TRUE(SpawnHandler::_rigidbody->IsKinematic());
    Ride().OK_ButtonPressedClientPanel();
    EXPECT_FALSE(Ride().ClientPanel->ActiveSelf());
    EXPECT_TRUE(Ride().FairObject->ActiveSelf());
    EXPECT_FALSE(SpawnHandler::_rigidbody->IsKinematic());
}

// Holds the vehicle in the same way as the client panel, but OK brings back the coin and XP
// counters instead of the fare.
TEST_F(RideFixture, TheObjectiveScreenShowsItsTextAndReleasesTheVehicleOnOk) {
    LoadRide();
    Frames(2);
    Ride().ShowObjectiveScreen("Pick two customers");
    EXPECT_EQ(world.objectiveText->text, "Pick two customers");
    EXPECT_TRUE(Ride().objectiveScreen->ActiveSelf());
    EXPECT_TRUE(SpawnHandler::_rigidbody->IsKinematic());
    Ride().OK_ButtonPressed();
    EXPECT_FALSE(Ride().objectiveScreen->ActiveSelf());
    EXPECT_TRUE(Ride().Coins->ActiveSelf());
    EXPECT_TRUE(Ride().XP->ActiveSelf());
    EXPECT_FALSE(SpawnHandler::_rigidbody->IsKinematic());
}

TEST_F(RideFixture, ButtonSetsAndCanvasModes) {
    LoadRide();
    Frames(1);
    Ride().ShowGPButtons();
    EXPECT_TRUE(Ride().gpButtons->ActiveSelf());
    EXPECT_FALSE(Ride().kitButtons->ActiveSelf());
    Ride().ChangeToCameraMode();
    EXPECT_EQ(Ride()._canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    Ride().NormalMode();
    EXPECT_EQ(Ride()._canvas->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    Ride().ShowRateScreen();
    EXPECT_TRUE(Ride().rateScreen->ActiveSelf());
    Ride().NotNow();
    EXPECT_FALSE(Ride().rateScreen->ActiveSelf());
    Ride().ActiveTrafficFun(false);
    EXPECT_FALSE(Ride().TrafficData->ActiveSelf());
    Ride().ActiveTrafficFun(true);
    EXPECT_TRUE(Ride().TrafficData->ActiveSelf());
    // The controller is turned off by hand so that StartCar has something to change.
    SpawnHandler::_carcontroller->SetEnabled(false);
    Ride().StartCar();
    EXPECT_TRUE(SpawnHandler::_carcontroller->Enabled());
}

// ---- Customers ----

TEST_F(RideFixture, PickingACustomerTurnsTheOtherWaitingOnesIntoPedestrians) {
    LoadRide();
    Frames(1);
    SceneObject& spare = Spawner().characters[0].Instantiate(engine::Vec3(5, 0, 5));
    SceneObject& gone = Spawner().characters[1].Instantiate(engine::Vec3(8, 0, 5));
    Ride().customersList = {spare, gone};
    // The list now holds a reference to a destroyed customer, and CustomerPicked has to get past
    // it and still convert the live one.
    SceneObject::DestroyImmediate(gone);
    auto* data = spare.GetComponent<game::CustomerData>();
    // These references are taken before the call because the conversion removes the CustomerData
    // component they are read from.
    engine::Ref<SceneObject> checkPoint = data->CheckPoint;
    engine::Ref<SceneObject> body = data->Character;
    engine::Ref<SceneObject> box = data->CheckingBox;
    // The call sound loops, so it cannot run out by itself; if it is silent later, the conversion
    // stopped it.
    data->TaxiCall->SetClip(engine::MakeClip("call", std::vector<float>(44100, 0.1f)));
    data->TaxiCall->SetLoop(true);
    data->TaxiCall->Play();

    Ride().CustomerPicked();
    EXPECT_TRUE(Ride().customersList.empty());
    EXPECT_TRUE(engine::ApproximatelyEqual(body->transform.LocalRotation(), engine::Quat(1, 0, 0, 0)));
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_FALSE(spare.GetComponent<engine::AudioSource>()->IsPlaying());
    EXPECT_TRUE(spare.CompareTag("People"));
    EXPECT_TRUE(spare.GetComponent<engine::Animator>()->GetBool("walk"));
    auto* agent = spare.GetComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(agent->Enabled());
    EXPECT_EQ(agent->AreaMask(), 1);
    EXPECT_TRUE(spare.GetComponent<packages::traffic::CharacterPathFollower>()->Enabled());
    EXPECT_TRUE(spare.GetComponent<packages::traffic::ThirdPersonMover>()->Enabled());
    EXPECT_TRUE(spare.GetComponent<game::DistanceCuller>()->Enabled());
    // Destruction takes effect with the next frame, so the check point and the CustomerData
    // component are tested after it.
    Frames(1);
    EXPECT_FALSE(checkPoint);
    EXPECT_EQ(spare.GetComponent<game::CustomerData>(), nullptr);
}

TEST_F(RideFixture, SeatingACustomerStartsTheTimerWithAWholeNumberFrom240To499) {
    LoadRide();
    Frames(1);
    // The starting time is random, so it is drawn 40 times. No frame runs in between, which means
    // the value is read before the timer can count it down.
    for (int i = 0; i < 40; ++i) {
        Ride().CustomerSitInCar();
        const float t = world.timer->timeVal;
        EXPECT_GE(t, 240.0f);
        EXPECT_LE(t, 499.0f);
        EXPECT_EQ(t, std::floor(t));
        EXPECT_FALSE(world.timer->stop);
    }
}

TEST_F(RideFixture, ACustomerAtTheExitPointCollapsesTheRouteAndWalksOffAsAPedestrian) {
    LoadRide();
    Frames(1);
    SceneObject& customer = Spawner().characters[0].Instantiate(engine::Vec3(3, 0, 3));
    GamePlayScript::_currentCustomer = customer;
    ASSERT_TRUE(Spawner().mapPath);
    Spawner().mapPath->Target = customer;
    Frames(1);
    auto* data = customer.GetComponent<game::CustomerData>();
    // The first part of the routine runs inside StartRoutine, so the route is already collapsed on
    // the next line; the rest follows a frame later.
    data->StartRoutine(Ride().CustomerReachedRoutine());
    // The path now points at its own object, which gives it no length.
    EXPECT_EQ(Spawner().mapPath->Target.Get(), &Spawner().mapPath->Object());
    EXPECT_FALSE(customer.CompareTag("People")) << "one frame later";
    Frames(1);
    EXPECT_TRUE(customer.CompareTag("People"));
    EXPECT_TRUE(customer.GetComponent<engine::NavMeshAgent>()->Enabled());
    EXPECT_EQ(customer.GetComponent<engine::NavMeshAgent>()->AreaMask(), 1);
    EXPECT_TRUE(customer.GetComponent<packages::traffic::CharacterPathFollower>()->Enabled());
    EXPECT_TRUE(customer.GetComponent<packages::traffic::ThirdPersonMover>()->Enabled());
    // The two-second start delay has not passed after these few frames, so it is the routine that
    // turned the pick points on.
    EXPECT_TRUE(Ride().PickPoints->ActiveSelf());
}

TEST_F(RideFixture, ACustomerLeftOnTheRoadWalksOffFromTheNearestPavement) {
    LoadRide();
    SceneObject& pavement = SceneObject::Create("Pavement");
    pavement.transform.SetPosition(engine::Vec3(8, 0, 3));
    // A 4 by 4 plane centred on x = 8 reaches from x = 6 to x = 10, the limits checked at the end.
    pavement.AddComponent<engine::MeshFilter>(engine::Mesh::Plane(4.0f, 4.0f));
    pavement.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.area = engine::NavArea::Walkable});
    Frames(1);
    // From the kerb lane, and from the far side of a nine-metre road (a taxi stopped facing
    // against its lane lets the customer out on the road side).
    for (const float metresOut : {3.0f, 8.5f}) {
        SCOPED_TRACE(metresOut);
        // Distances count from the kerb at x = 6, so the two customers start at x = 3 and x =
        // -2.5, both off the walkable plane.
        SceneObject& customer = Spawner().characters[0].Instantiate(engine::Vec3(6.0f - metresOut, 0, 3));
        GamePlayScript::_currentCustomer = customer;
        Frames(1);
        customer.GetComponent<game::CustomerData>()->StartRoutine(Ride().CustomerReachedRoutine());
        Frames(2);
        auto* agent = customer.GetComponent<engine::NavMeshAgent>();
        EXPECT_TRUE(agent->IsOnNavMesh());
        const float x = customer.transform.Position().x;
        EXPECT_GE(x, 6.0f) << "on the pavement";
        EXPECT_LE(x, 10.0f);
    }
}

TEST_F(RideFixture, ResettingTheVehicleAbandonsThePickUp) {
    LoadRide();
    Frames(1);
    auto* handler = Taxi().GetComponent<game::PlayerTriggerHandler>();
    // Puts the handler and the vehicle into the middle of a pick-up, with the flags, route and
    // kinematic body set, so the reset has all of it to undo.
    game::PlayerTriggerHandler::pickCustomer = true;
    handler->isAddFair = true;
    handler->navPlane->SetActive(true);
    handler->carpoints->mapPath->SetEnabled(true);
    SpawnHandler::_rigidbody->SetKinematic(true);
    Ride().ResetVehicleOnDieCustomer();
    EXPECT_FALSE(game::PlayerTriggerHandler::pickCustomer);
    EXPECT_FALSE(handler->isAddFair);
    EXPECT_FALSE(handler->navPlane->ActiveSelf());
    EXPECT_FALSE(handler->carpoints->DoorPosition->ActiveSelf());
    EXPECT_FALSE(handler->carpoints->mapPath->Enabled());
    EXPECT_FALSE(SpawnHandler::_rigidbody->IsKinematic());
    EXPECT_TRUE(engine::Log::Contains("Player Die Before Sit"));
    // The points controller comes back about two seconds after the reset, unlike the rest, which
    // changes at once.
    RunSeconds(1.9f);
    EXPECT_FALSE(handler->carpoints->PointsController->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_TRUE(handler->carpoints->PointsController->ActiveSelf());
}

}  // namespace
