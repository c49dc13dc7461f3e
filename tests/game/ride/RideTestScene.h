/*
 * Builds a complete ride scene in code and gives tests handles into it. RideFixture registers
 * BuildRide as the builder of "_GamePlay"; LoadRide runs it with the current options and fills
 * world with references. Tests then run frames and reach the controller, the spawner and the
 * chosen vehicle through the accessors. Options must therefore be changed before LoadRide, and the
 * accessors used after it. Static game state outlives a scene, so it is reset both before and
 * after each test.
 */
#pragma once

// A small ride scene of the tests' own: the controller, timer and spawner with their
// screens, a flat ground, start points, and fake vehicle, customer and marker templates.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/platform/PreferenceStore.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/VehicleSelection.h"
#include "game/passengers/CustomerData.h"
#include "game/ride/CarPoints.h"
#include "game/ride/ClientPanel.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/CustomerDestinationTarget.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/PointsController.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"
#include "game/world/DistanceCuller.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/support/RuntimeFixture.h"

namespace ridetest {

using engine::Ref;
using engine::SceneObject;

// Counts how often its object was shown and hidden.
class Probe : public engine::Behaviour {
public:
    // Running totals that nothing resets, so a test should compare them with a value it read
    // earlier.
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Each call makes a new controller, so customers do not share one. The states carry names alone,
// which is enough for code that plays or queries them by name; "walk" is both a state and a bool.
inline engine::AnimatorControllerRef CustomerController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    for (const char* state : {"Wave", "walk", "idle1", "OpenDoor", "ExitCar"})
        controller->states.push_back(engine::AnimatorState{.name = state});
    controller->bools.push_back(engine::AnimatorBool{.name = "walk"});
    return controller;
}

// A vehicle: bicycle controller (disabled, as the spawner must enable it), trigger
// handler, points and a route line.
inline engine::Template TaxiTemplate(const std::string& name) {
    // The parts are created before the components that refer to them, so CarPoints and the trigger
    // handler hold complete references as soon as the builder ends.
    return engine::Template(name, [](SceneObject& root) {
        root.SetTag("Player");
        packages::bike_physics::BicycleController::AddTo(root).SetEnabled(false);
        auto& points = root.AddComponent<game::CarPoints>();
        points.DoorPosition = root.CreateChild("DoorPosition");
        points.DoorPosition->SetTag("doorPos");
        points.SittingPosition = root.CreateChild("SittingPosition");
        points.ExitPosition = root.CreateChild("ExitPosition");
        SceneObject& controller = root.CreateChild("PointsController");
        // Starts hidden, so a test can tell when the points display is switched on.
        controller.SetActive(false);
        points.PointsController = controller;
        auto& path = root.AddComponent<game::DrawMapPath>();
        // The route line is off until something enables it. A test that needs a route without
        // going through the game code has to enable it itself, as the guide tests do.
        path.SetEnabled(false);
        points.mapPath = path;
        auto& handler = root.AddComponent<game::PlayerTriggerHandler>();
        // The handler shares the CarPoints of its own vehicle, and through it the same route line.
        handler.carpoints = points;
        handler.navPlane = root.CreateChild("navPlane");
    });
}

// A waiting customer with the parts the ride controller touches.
inline engine::Template CustomerTemplate(const std::string& name) {
    return engine::Template(name, [](SceneObject& root) {
        root.SetTag("Untagged");
        root.AddComponent<engine::Animator>(engine::AnimatorDesc{.controller = CustomerController()});
        // The agent, the path follower and the mover all start disabled, so a customer stays where
        // a test put it until one of them is enabled.
        root.AddComponent<engine::NavMeshAgent>().SetEnabled(false);
        root.AddComponent<packages::traffic::CharacterPathFollower>().SetEnabled(false);
        root.AddComponent<packages::traffic::ThirdPersonMover>().SetEnabled(false);
        auto& culler = root.AddComponent<game::DistanceCuller>();
        culler.SetEnabled(false);
        // The culler is given the customer's own root and is disabled, so it cannot hide a
        // customer by distance in the middle of a test.
        culler.myRoot = root;
        auto& requirement = root.AddComponent<game::ClientRequirement>();
        // Only the texts are set. Wishes such as overspeed keep their defaults, and a test turns
        // on the ones it needs.
        requirement.clientName = "Nora";
        requirement.clientType = "Banker";
        auto& data = root.AddComponent<game::CustomerData>();
        data.CheckPoint = root.CreateChild("CheckPoint");
        SceneObject& box = root.CreateChild("CheckingBox");
        box.SetActive(false);
        data.CheckingBox = box;
        SceneObject& body = root.CreateChild("Character");
        // The body is turned 90 degrees against the root, so its own rotation can be told apart
        // from the root's.
        body.transform.SetLocalEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
        data.Character = body;
        data.TaxiCall = root.AddComponent<engine::AudioSource>();
        SceneObject& zone = root.CreateChild("Zone");
        // The tag sits on the child while the root stays "Untagged", so code that finds the zone
        // by its tag must go to the parent for the customer's components.
        zone.SetTag("Customer");
    });
}

// The destination marker: drop zone at index 0, route point at index 1.
inline engine::Template MarkerTemplate() {
    return engine::Template("spawnCube", [](SceneObject& root) {
        root.CreateChild("DropZone").SetTag("ReachPoint");
        SceneObject& routePoint = root.CreateChild("RoutePoint");
        // Set 2 m along z from the marker's root, so the point a route leads to differs from the
        // drop zone itself.
        routePoint.transform.SetLocalPosition(engine::Vec3(0.0f, 0.0f, 2.0f));
        // Added last, which keeps the two indices above unchanged.
        root.CreateChild("Pin").AddComponent<game::CustomerDestinationTarget>();
    });
}

// BuildRide reads these when the scene loads; a change made after that has no effect on the scene
// already built.
struct RideOptions {
    int vehicleTemplates = 3;
    // Given at ground level; BuildRide adds the height and the heading.
    std::vector<engine::Vec3> startPoints{engine::Vec3(10, 0, 0), engine::Vec3(-10, 0, 5), engine::Vec3(0, 0, 30)};
    // Tests take characters[0] directly, so they need at least one template.
    int customerTemplates = 9;
    bool withCityLoader = true;
    bool withGround = true;
};

// Handles into the built scene.
struct RideWorld {
    // Empty until BuildRide has run, and assigned again on each load. The references point at
    // scene objects, so they are of use only while that scene is loaded.
    Ref<SceneObject> rideObject;
    Ref<game::GamePlayScript> ride;
    Ref<game::TimerScript> timer;
    Ref<game::SpawnHandler> spawner;
    Ref<SceneObject> timerPanel;
    // BuildRide assigns these three only when withCityLoader is true.
    Ref<SceneObject> cityCam, cityCanvas, cityEnv;
    Ref<Probe> failProbe;
    Ref<engine::Text> objectiveText;
    Ref<game::ClientPanel> clientPanel;
    Ref<packages::bike_physics::BicycleCamera> camera;
    Ref<game::MissionGoal> missionGoal;
    Ref<game::DrivingTestGoal> drivingTestGoal;
    // One set of texts serves both goals, so a test reads the same handles in mission and
    // driving-test mode.
    Ref<engine::Text> progressText, completeTitle, completeCoins, completeXp, failTitle, failReason;
    Ref<SceneObject> completeScreen, nextButton;
};

// Makes a root object, not a child of the canvas, and returns it inactive. Children and components
// can still be added through the reference.
inline SceneObject& Hidden(const std::string& name) {
    SceneObject& o = SceneObject::Create(name);
    o.SetActive(false);
    return o;
}

// Runs inside the scene's build step, so everything is bound before the first frame. Objects that
// others refer to, such as the start points, the camera and the canvas, are made before the
// controllers that receive them.
inline void BuildRide(const RideOptions& options, RideWorld& world) {
    if (options.withGround) {
        SceneObject& ground = SceneObject::Create("Ground");
        // The box is 1 m thick and centred at -0.5, so its top lies at height 0. It reaches 200 m
        // from the origin along x and z, which bounds where a vehicle still has ground under it.
        ground.transform.SetPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = engine::Vec3(400.0f, 1.0f, 400.0f)});
    }
    if (options.withCityLoader) {
        // The city's loader is only looked up here; disabled, so it loads nothing.
        SceneObject& city = SceneObject::Create("CityLoader");
        auto& loader = city.AddComponent<game::LoadNextScene>();
        loader.SetEnabled(false);
        world.cityCam = city.CreateChild("LoadingCamera");
        world.cityCanvas = city.CreateChild("LoadingCanvas");
        SceneObject& env = city.CreateChild("Environment");
        env.SetActive(false);
        world.cityEnv = env;
        loader.Cam = world.cityCam;
        loader.CanvasObj = world.cityCanvas;
        loader.Env = world.cityEnv;
    }

    SceneObject& starts = SceneObject::Create("TaxiSpawnPoints");
    for (std::size_t i = 0; i < options.startPoints.size(); ++i) {
        SceneObject& p = starts.CreateChild("Start" + std::to_string(i));
        // Lifted 0.6 m above the ground: the first default point becomes (10, 0.6, 0). The
        // headings are 0, 30 and 60 degrees, so a vehicle's rotation also shows which start point
        // was used.
        p.transform.SetPosition(options.startPoints[i] + engine::Vec3(0.0f, 0.6f, 0.0f));
        p.transform.SetEulerAngles(engine::Vec3(0.0f, 30.0f * static_cast<float>(i), 0.0f));
    }

    SceneObject& cameraObject = SceneObject::Create("BikeCamera");
    world.camera = cameraObject.AddComponent<packages::bike_physics::BicycleCamera>();

    SceneObject& canvas = SceneObject::Create("Canvas");
    auto& canvasComponent = canvas.AddComponent<engine::Canvas>();

    SceneObject& rideObject = SceneObject::Create("GamePlay");
    world.rideObject = rideObject;
    auto& spawner = rideObject.AddComponent<game::SpawnHandler>();
    world.spawner = spawner;
    spawner.taxiSpawnPoints = starts;
    spawner.BikeCamera = cameraObject;
    // A count of 0 leaves the list empty, for tests of a spawner without vehicles.
    for (int i = 0; i < options.vehicleTemplates; ++i)
        spawner.all_Taxis.push_back(TaxiTemplate("Taxi" + std::to_string(i)));
    for (int i = 0; i < options.customerTemplates; ++i)
        spawner.characters.push_back(CustomerTemplate("Customer" + std::to_string(i)));
    spawner.spawnCube = MarkerTemplate();

    // The controller, timer, spawner and both goals share one object, so each can find the others
    // as components beside it. Tests add further parts, such as the guide, to the same object.
    auto& ride = rideObject.AddComponent<game::GamePlayScript>();
    world.ride = ride;
    auto& timer = rideObject.AddComponent<game::TimerScript>();
    world.timer = timer;
    SceneObject& panel = canvas.CreateChild("TimerPanel");
    world.timerPanel = panel;
    timer.timeText = panel.CreateChild("TimeText").AddComponent<engine::Text>();

    ride._canvas = canvasComponent;
    ride.gpButtons = canvas.CreateChild("gpButtons");
    ride.kitButtons = canvas.CreateChild("kitButtons");
    SceneObject& fail = canvas.CreateChild("levelfailScreen");
    // The probe is attached while the screen is still active and the screen is hidden afterwards,
    // so the counts read after loading are the baseline for a test.
    world.failProbe = fail.AddComponent<Probe>();
    fail.SetActive(false);
    ride.levelfailScreen = fail;
    ride.levelcompleteScreen = Hidden("levelcompleteScreen");
    ride.pauseScreen = Hidden("pauseScreen");
    SceneObject& objective = Hidden("objectiveScreen");
    // The text sits two levels down, under "Box", so code that looks for it through child indices
    // needs this depth.
    world.objectiveText = objective.CreateChild("Box").CreateChild("Label").AddComponent<engine::Text>();
    ride.objectiveScreen = objective;
    ride.rateScreen = Hidden("rateScreen");
    // Bare objects without value or pop-up children. Tests of the counters must bind fuller ones,
    // as CounterObject builds.
    ride.Coins = Hidden("Coins");
    ride.XP = Hidden("XP");
    SceneObject& clientPanel = Hidden("ClientPanel");
    auto& panelComponent = clientPanel.AddComponent<game::ClientPanel>();
    world.clientPanel = panelComponent;
    // The notices are roots of their own, so hiding the client panel does not hide them.
    panelComponent.redlight = Hidden("RedLightNotice");
    panelComponent.Overspeed = Hidden("OverspeedNotice");
    panelComponent.clientName = clientPanel.CreateChild("Name").AddComponent<engine::Text>();
    panelComponent.clientType = clientPanel.CreateChild("Type").AddComponent<engine::Text>();
    ride.ClientPanel = clientPanel;
    ride.FairObject = Hidden("FairObject");
    ride.PickPoints = Hidden("PickPoints");
    ride.Signals = Hidden("Signals");
    ride.SmilyObj = Hidden("SmilyObj");
    ride.loading = Hidden("loading");
    // Active from the start, unlike the hidden screens around it, so a test can see it being
    // switched off.
    ride.LoadingatStart = SceneObject::Create("LoadingatStart");
    ride.rain = Hidden("Rain");
    ride.DamageArrow = SceneObject::Create("DamageArrow");
    ride.TrafficData = SceneObject::Create("TrafficData");

    // The mission and driving-test judges with the texts and panel they write.
    world.missionGoal = rideObject.AddComponent<game::MissionGoal>();
    world.drivingTestGoal = rideObject.AddComponent<game::DrivingTestGoal>();
    ride.missionGoal = world.missionGoal;
    ride.drivingTestGoal = world.drivingTestGoal;
    SceneObject& progress = Hidden("GoalProgress");
    world.progressText = progress.CreateChild("Text").AddComponent<engine::Text>();
    SceneObject& complete = Hidden("GoalCompleteScreen");
    world.completeScreen = complete;
    world.completeTitle = complete.CreateChild("Title").AddComponent<engine::Text>();
    world.completeCoins = complete.CreateChild("Coins").AddComponent<engine::Text>();
    world.completeXp = complete.CreateChild("XP").AddComponent<engine::Text>();
    world.nextButton = complete.CreateChild("Next");
    // Placed under the fail screen made earlier, so these texts appear and disappear together with
    // it.
    world.failTitle = fail.CreateChild("Title").AddComponent<engine::Text>();
    world.failReason = fail.CreateChild("Message").AddComponent<engine::Text>();
    // The casts give both pointers the common base type, which the braced list needs to have a
    // single element type.
    for (game::RideGoal* goal :
         {static_cast<game::RideGoal*>(world.missionGoal.Get()), static_cast<game::RideGoal*>(world.drivingTestGoal.Get())}) {
        // Both goals write to the same objects, so the last one to write decides what is shown.
        goal->progressText = world.progressText;
        goal->completeScreen = world.completeScreen;
        goal->completeTitle = world.completeTitle;
        goal->completeCoins = world.completeCoins;
        goal->completeXp = world.completeXp;
        goal->nextButton = world.nextButton;
        goal->failTitle = world.failTitle;
        goal->failReason = world.failReason;
    }
}

// A runtime with the ride scene registered as "_GamePlay" and empty city and menu scenes.
class RideFixture : public testsupport::RuntimeFixture {
protected:
    // The base class goes first because Rt() is used below. The statics are set before any scene
    // exists, so a test can override them and then load.
    void SetUp() override {
        RuntimeFixture::SetUp();
        ResetStatics();
        // The lambda captures the fixture and reads options when the scene loads, not here, so a
        // test body may still change them.
        Rt().scenes.Register({.name = "_GamePlay", .buildIndex = 2, .build = [this](engine::Scene&) {
                                  BuildRide(options, world);
                              }});
        // Registered under the names the game may ask for, so such a load finds a scene but brings
        // in no content.
        for (const char* name : {"CityDay", "CityNight", "_MainMenu"})
            Rt().scenes.Register({.name = name, .build = [](engine::Scene&) {}});
    }
    // The statics are reset after the base teardown, so anything written while the runtime shuts
    // down is wiped as well.
    void TearDown() override {
        RuntimeFixture::TearDown();
        ResetStatics();
    }
    // Covers only the statics listed here. A test that sets another one, such as
    // clientRequirement, has to clear it itself.
    static void ResetStatics() {
        game::VehicleSelection::CurrentEnvName = "CityDay";
        game::VehicleSelection::nightenv = false;
        game::PlayerTriggerHandler::pickCustomer = false;
        game::GamePlayScript::TotalFair = 0;
        game::GamePlayScript::DistanceFromFinalPoint = 0;
        game::GamePlayScript::TotalDistanceFromFinalPoint = 0;
        // A default for tests that do not choose a mode; the goal fixture writes its own value
        // before it loads the ride.
        game::GameConstants::currentMode = 3;
    }

    // Builds the ride scene now: creation has run, no frame yet.
    void LoadRide() { Rt().scenes.LoadNow("_GamePlay"); }
    // Dereferences the handle, so LoadRide must have run first; the same holds for Spawner.
    game::GamePlayScript& Ride() { return *world.ride; }
    game::SpawnHandler& Spawner() { return *world.spawner; }
    // Reads the spawner's static selection, not a handle in world. Tests run a frame after
    // LoadRide before they use it.
    SceneObject& Taxi() { return *game::SpawnHandler::Selected_Taxi; }
    engine::PreferenceStore& Store() { return engine::Prefs(); }

    RideOptions options;
    RideWorld world;
};

}  // namespace ridetest
