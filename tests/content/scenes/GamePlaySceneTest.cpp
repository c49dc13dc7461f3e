/*
 * Rides through the day city by its real interface: the controller's fields, the layout of the
 * buttons, pedalling and steering, pausing, the dialogs, restarting and the customers of a career
 * ride. Start writes the mode, loads the city, waits for the ride scene to join it and keeps the
 * controller in `ride`. Tests then press objects at their middle through the UI system and read
 * the outcome from the controller, the input axes or the clock. That pointer goes stale when the
 * scenes are loaded again, so it must be fetched anew after a restart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "content/templates/TaxiTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/VehicleSelection.h"
#include "game/passengers/CustomerData.h"
#include "game/ride/ClientPanel.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MapPositions.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::GamePlayScript;

// The day city with the ride on top, as `pedicab --scene CityDay` starts it.
class RideScene : public testsupport::RuntimeFixture {
protected:
    // `settle`: past the start-up overlay, which covers the buttons for 1.3 s.
    void Start(int mode = 0, bool settle = true) {
        content::RegisterAll(Rt());
        // Stored before the load, so that the ride finds its mode when it starts.
        engine::Prefs().SetInt("Mode", mode);
        Rt().scenes.LoadNow("CityDay");
        // The city arrives first and the ride scene is added over the following frames; before
        // that there is no controller to fetch.
        Frames(10);
        ride = GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        if (settle) RunSeconds(1.5f);
    }
    // A path matching several objects is a soft failure and the first is used; one matching none
    // makes at(0) throw, which ends the test.
    SceneObject& One(const std::string& path) {
        std::vector<SceneObject*> found = Rt().FindByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return *found.at(0);
    }
    // Worked out afresh on each call, so a press follows a control that has moved since the last
    // one.
    Vec2 CentreOf(const std::string& path) {
        auto* rect = One(path).GetComponent<engine::RectTransform>();
        EXPECT_NE(rect, nullptr) << path;
        return rect->CanvasBounds().Center();
    }
    // A finger on the button's middle, as a player would press it.
    void Press(const std::string& path, int finger = 3) { Ui().PointerDown(finger, CentreOf(path)); }
    void Release(const std::string& path, int finger = 3) { Ui().PointerUp(finger, CentreOf(path)); }
    // No frame runs between the press and the release, and callers read the result straight away,
    // so whatever a button does has to happen while the pointer event is handled. It also means
    // that taps work while the clock is stopped.
    void Tap(const std::string& path) {
        Press(path);
        Release(path);
    }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }
    GamePlayScript* ride = nullptr;
};

TEST_F(RideScene, FillsEveryInterfaceFieldOfTheController) {
    Start();
    GamePlayScript& r = *ride;
    // A field left empty would otherwise show up only when its screen is first used. The list
    // holds addresses, which avoids copying the fields, and a braced list needs one element type,
    // which is why texts and templates have loops of their own.
    for (const auto* field : {&r.TrafficData, &r.gpButtons, &r.kitButtons, &r.levelfailScreen, &r.levelcompleteScreen,
                              &r.pauseScreen, &r.objectiveScreen, &r.rateScreen, &r.Coins, &r.XP, &r.redLightParent,
                              &r.ClientPanel, &r.FairObject, &r.FuelPanel, &r.FullFuelPanel, &r.DemagePanel,
                              &r.CarUptoDatePanel, &r.StorePanel, &r.Cam, &r.PickPoints, &r.Signals, &r.NextButton,
                              &r.SmilyObj, &r.fuelNeedle, &r.loading, &r.LoadingatStart, &r.rain, &r.DamageArrow})
        EXPECT_TRUE(*field);
    for (const auto* text : {&r.FairText, &r.fuelPrice, &r.repairPrice, &r.StatusText, &r.EmojiMode,
                             &r.LevelCompleteCoinsText, &r.DistanceTraveledText, &r.RideQualityText, &r.XpText,
                             &r.LevelCompleteTotalCoinsText})
        EXPECT_TRUE(*text);
    EXPECT_TRUE(r.line && r.parkingImg && r.SmilieImgGameplay && r.SmilieImg && r.DoubleRewardBtn && r._canvas);
    for (const engine::Template* t : {&r.redlight, &r.redLightPanelty, &r.crashedPrefab, &r.SpeedPrefab})
        EXPECT_TRUE(static_cast<bool>(*t));
    EXPECT_FALSE(r.rimsPrefabs.empty());
    EXPECT_EQ(r.smilies.size(), 4u);
    EXPECT_GT(r.Distance, 0);
    EXPECT_EQ(r.parkingImg->type, engine::ImageType::Filled);
    // The objective's text sits at the first child of the first child; the counters' pop-ups at child 1.
    EXPECT_NE(r.objectiveScreen->transform.Child(0).Child(0).Object().GetComponent<engine::Text>(), nullptr);
    EXPECT_NE(r.Coins->transform.Child(1).Object().GetComponent<engine::Text>(), nullptr);
    EXPECT_NE(r.XP->transform.Child(1).Object().GetComponent<engine::Text>(), nullptr);
    EXPECT_NE(r.ClientPanel->GetComponent<game::ClientPanel>(), nullptr);
    // The mask is a set of bits, so the two areas are tested one at a time, and further bits do
    // not matter. The agent has its areas but is still switched off at the start.
    const int mask = r.agent->AreaMask();
    EXPECT_NE(mask & engine::NavAreaMask(engine::NavArea::Road), 0);
    EXPECT_NE(mask & engine::NavAreaMask(engine::NavArea::Walkable), 0);
    EXPECT_FALSE(r.agent->Enabled());

    auto* timer = ride->GetComponent<game::TimerScript>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->timeText);
    // The parent's name tells the timer's own text from any other text that might have been wired
    // in by mistake.
    EXPECT_EQ(timer->timeText->Object().transform.Parent()->Object().Name(), "TimerPanel");

    game::SpawnHandler& spawner = *game::SpawnHandler::instance;
    // Characters and taxis have lower bounds, so adding more keeps the test passing. Missions and
    // driving tests are counted exactly, so a seventh mission means changing the number here.
    EXPECT_GE(spawner.characters.size(), 9u);
    EXPECT_GE(spawner.all_Taxis.size(), 3u);
    EXPECT_TRUE(static_cast<bool>(spawner.spawnCube));
    EXPECT_TRUE(spawner.BikeCamera && spawner.taxiSpawnPoints);
    ASSERT_EQ(spawner.missions.size(), 6u);
    ASSERT_EQ(spawner.drivingTest.size(), 4u);
    ASSERT_FALSE(spawner.CharacterPickPoints.empty());
    EXPECT_GT(spawner.CharacterPickPoints[0]->transform.ChildCount(), 0);

    // Inactive objects are included, as the map view stays hidden until it is opened.
    auto* map = Rt().FindObjectOfType<game::MapPositions>(true);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->serviceStation1 && map->serviceStation2 && map->serviceStation3 && map->serviceStation4 && map->cam);
    EXPECT_NE(map->_layer, 0u);
}

TEST_F(RideScene, HudAndRideButtonsFitTheScreenWithoutCoveringEachOther) {
    // There is no need to wait for the overlay to go: it covers the buttons but does not change
    // their rectangles, and nothing is pressed here.
    Start(0, false);
    std::vector<std::pair<std::string, engine::Rect>> items;
    // Children() yields direct children only, so TouchControls is listed as a parent of its own;
    // its buttons would not be found through GPButtons.
    for (const char* parent :
         {"GamePlayCanvas/Hud", "GamePlayCanvas/GPButtons", "GamePlayCanvas/GPButtons/TouchControls"}) {
        for (engine::Transform* t : One(parent).transform.Children()) {
            auto* rect = t->Object().GetComponent<engine::RectTransform>();
            // Objects without a graphic are skipped. They are groups that draw nothing, and one as
            // large as the screen would seem to cover everything inside it.
            if (rect && t->Object().GetComponent<engine::Graphic>()) items.emplace_back(t->Object().Name(), rect->CanvasBounds());
        }
    }
    // Keeps the pair check from passing because too little was collected. Fourteen items already
    // make 91 pairs.
    ASSERT_GE(items.size(), 14u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const engine::Rect& a = items[i].second;
        EXPECT_TRUE(a.min.x >= 0.0f && a.min.y >= 0.0f && a.max.x <= 1280.0f && a.max.y <= 720.0f) << items[i].first;
        // Edges may touch: an intersection with no width or no height is not counted as covering.
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_TRUE(a.Intersect(items[j].second).IsEmpty() || a.Intersect(items[j].second).Width() == 0.0f ||
                        a.Intersect(items[j].second).Height() == 0.0f)
                << items[i].first << " covers " << items[j].first;
    }
}

TEST_F(RideScene, TheStartOverlayGoesAndTheZonesStayOffInAFreeRide) {
    // Started without settling, so that the overlay can still be seen on before the wait shows it
    // gone.
    Start(0, false);
    EXPECT_TRUE(ride->LoadingatStart->ActiveSelf());
    RunSeconds(2.5f);
    EXPECT_FALSE(ride->LoadingatStart->ActiveSelf());
    EXPECT_FALSE(ride->PickPoints->ActiveSelf());
    EXPECT_TRUE(ride->Signals->ActiveSelf());
    EXPECT_TRUE(Rt().FindAllWithTag("Customer").empty());
}

TEST_F(RideScene, HoldingThePedalButtonRidesAndLettingGoHandsTheAxisBack) {
    Start();
    SceneObject& taxi = *game::SpawnHandler::Selected_Taxi;
    const Vec3 start = taxi.transform.Position();
    // Pressed and not released, so the button stays held through the four seconds. The axis is
    // read before any frame has run, so the press itself must set it.
    Press("TouchControls/Pedal");
    EXPECT_FLOAT_EQ(Rt().input.GetAxis("Vertical"), 1.0f);
    RunSeconds(4.0f);
    const Vec3 moved = taxi.transform.Position() - start;
    // Eight metres in four seconds asks for an average of 2 m/s from a standstill. Height is kept
    // out of the distance and limited separately, so a taxi falling through the street cannot pass
    // as one that rides.
    EXPECT_GT(glm::length(Vec2(moved.x, moved.z)), 8.0f);
    EXPECT_LT(std::abs(moved.y), 0.5f) << "it rides on the street";
    Release("TouchControls/Pedal");
    // Zero again at once: the button must not leave its last value on the axis.
    EXPECT_FLOAT_EQ(Rt().input.GetAxis("Vertical"), 0.0f);
}

TEST_F(RideScene, SteeringButtonsAddUpOnTheirAxis) {
    Start();
    // Two finger numbers keep the presses apart, so that lifting one leaves the other held. The
    // axis goes from -1 to -1 + 1 = 0, and to 1 once the left button is let go.
    Press("TouchControls/Left", 1);
    EXPECT_FLOAT_EQ(Rt().input.GetAxis("Horizontal"), -1.0f);
    Press("TouchControls/Right", 2);
    EXPECT_FLOAT_EQ(Rt().input.GetAxis("Horizontal"), 0.0f);
    Release("TouchControls/Left", 1);
    EXPECT_FLOAT_EQ(Rt().input.GetAxis("Horizontal"), 1.0f);
    Release("TouchControls/Right", 2);
    // Back with the keyboard: a held key steers again.
    Rt().input.PressKey("a");
    // A key gets 30 frames to build up and only has to pass -0.5, while the touch buttons are held
    // to exact values with no frame in between.
    Frames(30);
    EXPECT_LT(Rt().input.GetAxis("Horizontal"), -0.5f);
}

TEST_F(RideScene, PauseAndResumeFromTheButtonsAndTheKeyboard) {
    Start();
    Tap("GPButtons/Pause");
    EXPECT_TRUE(ride->pauseScreen->ActiveSelf());
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    // Works with the time scale at 0, because the pointer event is handled directly and does not
    // wait for the clock.
    Tap("PauseScreen/Card/Resume");
    EXPECT_FALSE(ride->pauseScreen->ActiveSelf());
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    Rt().input.PressKey("escape");
    // Keys are noticed when a frame runs, unlike taps, so each change of the key is given one.
    Frames(1);
    EXPECT_TRUE(ride->pauseScreen->ActiveSelf());
    // The key has to be seen released before it can count as pressed again; holding it down would
    // not toggle the pause a second time.
    Rt().input.ReleaseKey("escape");
    Frames(1);
    Rt().input.PressKey("escape");
    Frames(1);
    EXPECT_FALSE(ride->pauseScreen->ActiveSelf());
}

TEST_F(RideScene, ScreenButtonsCallTheirOperations) {
    Start();
    // The dialogs here are opened by calling the controller and closed by tapping their buttons,
    // so what is under test is the wiring of the buttons.
    ride->ShowObjectiveScreen(std::string("Deliver one customer"));
    EXPECT_EQ(ride->objectiveScreen->transform.Child(0).Child(0).Object().GetComponent<engine::Text>()->text,
              "Deliver one customer");
    Tap("ObjectiveScreen/Card/OK");
    EXPECT_FALSE(ride->objectiveScreen->ActiveSelf());

    ride->ShowRateScreen();
    Tap("RateScreen/Card/NotNow");
    EXPECT_FALSE(ride->rateScreen->ActiveSelf());

    // A made-up customer on a bare object stands in for one picked up in the city, so the panel's
    // text and its Overspeed mark can be checked against known values.
    SceneObject& someone = SceneObject::Create("Someone");
    auto& wish = someone.AddComponent<game::ClientRequirement>();
    wish.clientName = "Ada";
    wish.clientType = "Engineer";
    wish.overspeed = true;
    // Gives the new component a frame to start before the controller uses it.
    Frames(1);
    GamePlayScript::clientRequirement = wish;
    ride->ShowClientPanel();
    EXPECT_EQ(One("ClientPanel/Card/clientName").GetComponent<engine::Text>()->text, "Ada");
    EXPECT_TRUE(One("ClientPanel/Card/Overspeed").ActiveSelf());
    Tap("ClientPanel/Card/OK");
    EXPECT_FALSE(ride->ClientPanel->ActiveSelf());
    EXPECT_TRUE(ride->FairObject->ActiveSelf());
    // The field is class-wide and would outlast this ride, so it is emptied before another test
    // can meet it.
    GamePlayScript::clientRequirement.Reset();

    Tap("GPButtons/Horn");
    ASSERT_TRUE(game::SoundManager::instance);
    EXPECT_TRUE(game::SoundManager::instance->Horn->IsPlaying());

    auto* camera = packages::bike_physics::BicycleCamera::instance.Get();
    // The view is remembered and must merely differ afterwards, so the test does not depend on how
    // many views there are or which comes first.
    const int view = camera->View();
    Tap("GPButtons/View");
    EXPECT_NE(camera->View(), view);
    Tap("GPButtons/Map");
    EXPECT_TRUE(One("MapView").ActiveSelf());
    // The map covers the ride's buttons; it closes with its own.
    Tap("MapCanvas/SafeArea/CloseMap");
    EXPECT_FALSE(One("MapView").ActiveSelf());
}

TEST_F(RideScene, RestartBringsTheSameCityBackAndHomeLeavesForTheMenu) {
    Start();
    Tap("GPButtons/Pause");
    Tap("PauseScreen/Card/Restart");
    EXPECT_TRUE(ride->loading->ActiveSelf());
    // The ride was paused when it was restarted, so the time scale has to return to 1; at 0 the
    // new ride would begin frozen.
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    // Twice the frames of Start, as the city has to be loaded again before the ride can join it.
    Frames(20);
    EXPECT_EQ(Rt().scenes.ActiveScene()->Name(), "CityDay");
    ASSERT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
    // The old controller went with its scene, and the tap on Home below needs the new one.
    ride = GamePlayScript::_instance.Get();
    ASSERT_NE(ride, nullptr);
    EXPECT_FALSE(ride->loading->ActiveSelf());
    // The reloaded ride has a start-up overlay of its own, which has to clear before a button can
    // be reached.
    RunSeconds(1.5f);
    ride->LevelFailed();
    // The fail screen does not come up at once, hence the wait, and it is asserted because the
    // next tap needs it on screen.
    RunSeconds(1.2f);
    ASSERT_TRUE(ride->levelfailScreen->ActiveSelf());
    Tap("LevelFailScreen/Card/Home");
    Frames(10);
    EXPECT_EQ(Rt().scenes.ActiveScene()->Name(), "_MainMenu");
    EXPECT_FALSE(Rt().scenes.IsLoaded("CityDay"));
}

TEST_F(RideScene, ACareerRideSpawnsACustomerAtEveryZoneWithinReachOfTheTaxi) {
    Start(1, false);
    // Beside the first zone, so that at least one lies within the pick-up controller's reach.
    const content::CityLayout& city = content::SharedCityLayout();
    SceneObject& taxi = *game::SpawnHandler::Selected_Taxi;
    // Set 0.4 above the drop point so that the taxi comes down onto the street instead of starting
    // inside it.
    taxi.transform.SetPosition(city.zones[0].dropPoint.position + Vec3(0.0f, 0.4f, 0.0f));
    EXPECT_FALSE(ride->PickPoints->ActiveSelf());
    // Parked in a zone, the taxi would pick its customer and release the others; this
    // test is about spawning, so it rides as if a passenger were already aboard.
    game::PlayerTriggerHandler::pickCustomer = true;
    // The zones are off at the start and come on during this wait.
    RunSeconds(3.0f);
    // Put back right after the wait, ahead of the assertions: a fatal one would leave the test
    // early, and the class-wide flag would stay set for the tests that follow.
    game::PlayerTriggerHandler::pickCustomer = false;
    ASSERT_TRUE(ride->PickPoints->ActiveSelf());
    // Read after the wait, as the taxi may have settled or rolled since it was placed.
    const Vec3 at = taxi.transform.Position();
    int near = 0;
    for (engine::Transform* t : ride->PickPoints->transform.Children()) {
        auto* point = t->Object().GetComponent<game::FinalPoint>();
        const float d = glm::distance(Vec2(at.x, at.z), Vec2(t->Position().x, t->Position().z));
        // Zones within 10 m of the radius on either side are not judged, since a small movement of
        // the taxi could tip them either way. One 15 m inside must have a customer, one 15 m
        // outside must not, and one 5 m outside is passed over.
        if (d < content::taxi_points::kPickUpRadius - 10.0f) {
            ++near;
            ASSERT_TRUE(point->CurrentCustomer) << t->Object().Name() << " at " << d << " m";
            // The customer has to stand at its zone's point, within half a metre, and not merely
            // exist.
            EXPECT_LT(glm::distance(point->CurrentCustomer->transform.Position(), t->Position()), 0.5f);
        } else if (d > content::taxi_points::kPickUpRadius + 10.0f) {
            EXPECT_FALSE(point->CurrentCustomer) << t->Object().Name() << " at " << d << " m";
        }
    }
    // Without a zone in reach, the loop could end without having checked a single customer.
    EXPECT_GE(near, 1);
    // Compares the controller's list with the customers in the scene by number, so one that was
    // spawned but not listed, or listed twice, is noticed.
    EXPECT_EQ(ride->customersList.size(), Rt().FindObjectsOfType<game::CustomerData>().size());
}

}  // namespace
