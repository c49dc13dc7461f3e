/*
 * Puts the player's vehicle into the scene and later sets up what the ride asks for. OnCreate must
 * succeed first: it fills the static vehicle references that SpawnFinalPosition and MoveVehicleTo
 * rely on, and both skip their vehicle work when Selected_Taxi is empty. The mission and
 * driving-test starters switch on a layout already in the scene and move the existing vehicle to
 * it, while customers and the destination marker are made from templates. Missing scene data is
 * logged through Fault and ends the step early, with whatever was done before it left in place.
 */
#include "game/ride/SpawnHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/CustomerDestinationTarget.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/bike_physics/BicycleController.h"

namespace game {

namespace {

// The database's choice wins; the stored preference is read only when no database manager exists,
// and a missing entry gives vehicle 0. The number is not range-checked here, so the caller must do
// it.
int StoredVehicle() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentVehicle();
    return engine::Prefs().GetInt("CurrentVehicle", 0);
}

void Fault(const std::string& text) { engine::Log::Error("spawn", text); }

}  // namespace

void SpawnHandler::OnCreate() {
    if (!instance) instance = this;
    Taxi_number = StoredVehicle();
    // The stored number indexes all_Taxis directly: with 4 templates, 0 to 3 pass and 4 or -1 stop
    // the start-up before any vehicle is made.
    if (Taxi_number < 0 || Taxi_number >= static_cast<int>(all_Taxis.size()) || !all_Taxis[Taxi_number]) {
        Fault("no vehicle template for vehicle " + std::to_string(Taxi_number));
        return;
    }
    if (!taxiSpawnPoints || taxiSpawnPoints->transform.ChildCount() == 0) {
        Fault("no vehicle start points");
        return;
    }
    const int count = taxiSpawnPoints->transform.ChildCount();
    engine::Transform& start = taxiSpawnPoints->transform.Child(engine::Runtime::Current().random.Range(0, count));
    engine::SceneObject& vehicle = all_Taxis[Taxi_number].Instantiate(start.Position(), start.Rotation());
    taxi = vehicle;
    // The static reference lets other classes find the vehicle without this object;
    // CityAmbience::Start takes it as its listener.
    Selected_Taxi = vehicle;
    vehicle.SetActive(true);

    _rigidbody = vehicle.GetComponentInChildren<engine::Rigidbody>(true);
    _carcontroller = vehicle.GetComponentInChildren<packages::bike_physics::BicycleController>(true);
    if (_carcontroller) _carcontroller->SetEnabled(true);

    mapPath = engine::Runtime::Current().FindObjectOfType<DrawMapPath>();

    if (BikeCamera)
        if (auto* camera = BikeCamera->GetComponent<packages::bike_physics::BicycleCamera>())
            camera->SetTarget(vehicle);
}

// Needs CustomerFinalPosition set beforehand. The pick-up points are hidden before that is
// checked, so they stay hidden even when no marker can be made.
void SpawnHandler::SpawnFinalPosition() {
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (ride) {
        if (ride->PickPoints) ride->PickPoints->SetActive(false);
        if (ride->SmilyObj) ride->SmilyObj->SetActive(true);
    }
    if (!CustomerFinalPosition || !spawnCube) {
        Fault("no destination for the seated customer");
        return;
    }
    engine::Transform& destination = CustomerFinalPosition->transform;
    engine::SceneObject& marker = spawnCube.Instantiate(destination.Position(), destination.Rotation());
    marker.SetName("Final Position");
    // Emptied first so that a marker without a tagged child cannot leave the previous delivery's
    // zone in place. Only direct children are looked at, and the last one tagged wins.
    destinationZone.Reset();
    for (engine::Transform* child : marker.transform.Children())
        if (child->Object().CompareTag("ReachPoint")) destinationZone = child->Object();
    TargetTrans = CustomerFinalPosition;
    if (ride) ride->ResumeTimer();

    if (Selected_Taxi) {
        // Straight-line distance, not the length of the route, cut to a whole number: 245.9 gives
        // 245 for both distances and for the starting fare.
        const float length = glm::distance(Selected_Taxi->transform.Position(), destination.Position());
        const int whole = static_cast<int>(length);
        GamePlayScript::DistanceFromFinalPoint = whole;
        GamePlayScript::TotalDistanceFromFinalPoint = whole;
        GamePlayScript::TotalFair = whole;
    }
    if (ride) ride->ShowClientPanel();

    // The route line aims at the marker's route point, its second child.
    if (marker.transform.ChildCount() < 2) {
        // By now the timer runs and the panel shows, so the delivery goes on; only the route
        // targets below are left unset.
        Fault("the destination marker has no route point");
        return;
    }
    engine::SceneObject& routePoint = marker.transform.Child(1).Object();
    if (mapPath) mapPath->Target = routePoint;
    if (auto* target = marker.GetComponentInChildren<CustomerDestinationTarget>(true)) target->target = routePoint;
}

// Position and rotation are both set while the vehicle is inactive, so it becomes active again
// only in its complete new pose. Without a vehicle nothing happens.
void SpawnHandler::MoveVehicleTo(engine::SceneObject& point) {
    if (!Selected_Taxi) return;
    engine::SceneObject& vehicle = *Selected_Taxi;
    vehicle.SetActive(false);
    vehicle.transform.SetPosition(point.transform.Position());
    vehicle.transform.SetRotation(point.transform.Rotation());
    vehicle.SetActive(true);
}

void SpawnHandler::SpawnMission(int level) {
    const int index = level - 1;
    // Layouts are indexed by level, times and objectives by level - 1: mission 3 uses missions[3]
    // and missionsTime[2]. The layout list therefore needs one more element than the highest
    // level, hence >= for it and > for the times.
    if (level < 1 || level > static_cast<int>(GameConstants::missionsTime.size()) ||
        level >= static_cast<int>(missions.size()) || !missions[level]) {
        Fault("no layout for mission " + std::to_string(level));
        return;
    }
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (ride) ride->StartTimer(GameConstants::missionsTime[index]);
    engine::SceneObject& layout = *missions[level];
    layout.SetActive(true);
    // The layout's first child is the vehicle's start point; a layout with no children leaves the
    // vehicle where it is.
    if (layout.transform.ChildCount() > 0) MoveVehicleTo(layout.transform.Child(0).Object());
    if (ride) ride->ShowObjectiveScreen(GameConstants::missionsObjective[index]);
    for (engine::Transform* child : layout.transform.Children()) {
        // Counted by tag among the layout's direct children only; a child with neither tag, or one
        // nested deeper, adds nothing.
        if (child->Object().CompareTag("Customer")) ++missionCustomers;
        else if (child->Object().CompareTag("ReachPoint")) ++missionCubes;
    }
}

void SpawnHandler::SpawnDrivingTest(int level) {
    // Same indexing as the missions, with the objectives setting the highest level. No timer is
    // started for a test.
    if (level < 1 || level > static_cast<int>(GameConstants::drivingtestObjective.size()) ||
        level >= static_cast<int>(drivingTest.size()) || !drivingTest[level]) {
        Fault("no layout for driving test " + std::to_string(level));
        return;
    }
    engine::SceneObject& layout = *drivingTest[level];
    layout.SetActive(true);
    if (layout.transform.ChildCount() > 0) MoveVehicleTo(layout.transform.Child(0).Object());
    if (GamePlayScript::_instance)
        GamePlayScript::_instance->ShowObjectiveScreen(GameConstants::drivingtestObjective[level - 1]);
}

void SpawnHandler::SpawnCharacter() {
    if (CharacterPickPoints.empty() || !CharacterPickPoints[0]) {
        Fault("no fixed pick-up points");
        return;
    }
    // A copy of the child list: creating customers must not disturb the walk.
    const std::vector<engine::Transform*> points = CharacterPickPoints[0]->transform.Children();
    for (engine::Transform* point : points) {
        customerSpawnPoints = point->Object();
        // Checked for every point because C changes on each pass. A bad entry ends the walk, and
        // the customers already placed stay.
        if (C < 0 || C >= static_cast<int>(characters.size()) || !characters[C]) {
            Fault("no customer template " + std::to_string(C));
            return;
        }
        engine::SceneObject& customer = characters[C].Instantiate(point->Position(), point->Rotation());
        customer.SetName("Customer");
        // Draws the template for the next point, so the first customer uses C as it stood on
        // entry. The last draw is kept for the next call.
        C = engine::Runtime::Current().random.Range(0, static_cast<int>(characters.size()));
        if (GamePlayScript::_instance) GamePlayScript::_instance->customersList.emplace_back(customer);
    }
}

}  // namespace game
