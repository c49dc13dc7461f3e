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
class BicycleCamera;
}

namespace game {

class CameraFollow;

// Creates the chosen vehicle at the stunt level's start, hands it to the cameras, and puts it
// back on the track at the last checkpoint when a reset is earned.
class VehicleManagerScript : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> carStartPos;
    std::vector<engine::Template> Cars;
    int selectedCarnum = 0;
    inline static engine::Ref<engine::SceneObject> SelectedCar;
    inline static engine::Ref<engine::Rigidbody> _rigidbody;
    inline static engine::Ref<engine::SceneObject> lastpointPosition;
    inline static engine::Ref<VehicleManagerScript> instance;
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<packages::bike_physics::BicycleCamera> bikeCamera;

    // Creates the vehicle from the stored choice; scene data must be filled first.
    void CreateVehicle();
    // Puts the vehicle upright 1.6 units above the last checkpoint, at rest, with a fade.
    void ResetVehicle();

protected:
    void OnCreate() override;
};

}  // namespace game
