#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace packages::bike_physics {
class BicycleController;
}

namespace game {

class DrawMapPath;

// Places the player's vehicle at start-up, the destination marker when a customer
// sits, and mission, driving-test and fixed customers when those are started.
class SpawnHandler : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> CustomerFinalPosition;  // destination of the next delivery
    std::vector<engine::Ref<engine::SceneObject>> CharacterPickPoints;
    engine::Ref<engine::SceneObject> customerSpawnPoints;
    engine::Ref<engine::SceneObject> taxiSpawnPoints;  // its children are the start points
    std::vector<engine::Template> characters;          // customer templates, at least 9
    engine::Template spawnCube;                        // destination marker
    engine::Ref<engine::SceneObject> BikeCamera;       // carries the chase camera
    std::vector<engine::Ref<engine::SceneObject>> missions;     // element 0 unused
    std::vector<engine::Ref<engine::SceneObject>> drivingTest;  // element 0 unused
    std::vector<engine::Template> all_Taxis;  // by vehicle number
    engine::Ref<engine::SceneObject> taxi;
    int missionCustomers = 0;
    int missionCubes = 0;
    int C = 0;
    engine::Ref<DrawMapPath> mapPath;
    // The drop zone of the marker of the delivery under way; empty before the first and once reached.
    engine::Ref<engine::SceneObject> destinationZone;

    inline static engine::Ref<SpawnHandler> instance;
    inline static engine::Ref<engine::SceneObject> Selected_Taxi;
    inline static int Taxi_number = 0;
    inline static engine::Ref<engine::Rigidbody> _rigidbody;
    inline static engine::Ref<packages::bike_physics::BicycleController> _carcontroller;
    inline static engine::Ref<engine::SceneObject> TargetTrans;

    // The destination marker at CustomerFinalPosition, the fare base and the client panel.
    void SpawnFinalPosition();
    // Starts mission `level` (1 to 5): its timer, layout, start point and objective.
    void SpawnMission(int level);
    // Starts driving test `level` (1 to 3): its layout, start point and objective.
    void SpawnDrivingTest(int level);
    // A customer at every child of the first fixed pick-up root.
    void SpawnCharacter();

protected:
    // Vehicle start-up.
    void OnCreate() override;

private:
    void MoveVehicleTo(engine::SceneObject& point);
};

}  // namespace game
