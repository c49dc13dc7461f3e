/*
 * Spawns the stored vehicle at the start point and later returns it to the last checkpoint.
 * CreateVehicle publishes the new vehicle, its rigid body and the first reset point through static
 * references, and ResetVehicle reads them. Creation therefore has to come first: a reset without a
 * vehicle only restores the time scale and asks for the fade.
 */
#include "game/vehicle/VehicleManagerScript.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "game/cameras/CameraFollow.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"
#include "game/stunt/GameManagerScript.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/stunt_physics/VehicleView.h"

namespace game {
namespace {

constexpr const char* kOwner = "VehicleManagerScript";
constexpr float kResetLift = 1.6f;  // metres above the checkpoint

// The database manager's choice wins; the stored preference is read only while no manager exists,
// and counts as 0 when absent.
int StoredVehicle() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentVehicle();
    return engine::Prefs().GetInt("CurrentVehicle", 0);
}

}  // namespace

void VehicleManagerScript::OnCreate() {
    instance = this;
    // Made in code, the scene data is filled after creation; a manager with its templates
    // already set (a copy made from a template) creates the vehicle now.
    if (!Cars.empty()) CreateVehicle();
}

void VehicleManagerScript::CreateVehicle() {
    instance = this;
    if (!menu::Present(static_cast<bool>(carStartPos), kOwner, "carStartPos") ||
        !menu::Present(!Cars.empty(), kOwner, "Cars"))
        return;
    selectedCarnum = StoredVehicle();
    // With three templates, 0 to 2 pass, while -1 or 3 falls back to 0.
    if (selectedCarnum < 0 || selectedCarnum >= static_cast<int>(Cars.size())) {
        // A stored number from a game with more vehicles: the first one rather than none.
        engine::Log::Error("stunt", "stored vehicle " + std::to_string(selectedCarnum) + " has no stunt template; vehicle 0 instead");
        selectedCarnum = 0;
    }
    engine::SceneObject& car = Cars[static_cast<std::size_t>(selectedCarnum)].Instantiate(
        carStartPos->transform.Position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    car.SetActive(true);
    SelectedCar = car;
    _rigidbody = car.GetComponent<engine::Rigidbody>();
    // Until another point is set, a reset leads back to the start.
    lastpointPosition = carStartPos;
    if (cameraFollow) {
        cameraFollow->vehicleView = car.GetComponentInChildren<packages::stunt_physics::VehicleView>(true);
        menu::Present(static_cast<bool>(cameraFollow->vehicleView), kOwner, "vehicle's VehicleView");
    } else {
        menu::Present(false, kOwner, "cameraFollow");
    }
    if (bikeCamera) bikeCamera->SetTarget(car);
}

void VehicleManagerScript::ResetVehicle() {
    // Done before the checks below, so time runs normally again even when there is no vehicle to
    // move.
    engine::Time::SetScale(1.0f);
    if (GameManagerScript::instance) GameManagerScript::instance->Fading();
    if (!SelectedCar || !lastpointPosition) return;
    // Only the heading is taken over; pitch and roll are dropped, so a tilted checkpoint does not
    // tilt the vehicle.
    const float yaw = engine::ToEulerDegrees(lastpointPosition->transform.LocalRotation()).y;
    SelectedCar->transform.SetLocalRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
    const engine::Vec3 at = lastpointPosition->transform.Position() + engine::Vec3(0.0f, kResetLift, 0.0f);
    if (_rigidbody) {
        // The body gets the same pose as the transform, and both velocities are cleared, or the
        // vehicle would carry its motion from before the reset into the new place.
        _rigidbody->SetRotation(SelectedCar->transform.Rotation());
        _rigidbody->SetPosition(at);
        _rigidbody->SetVelocity(engine::Vec3(0.0f));
        _rigidbody->SetAngularVelocity(engine::Vec3(0.0f));
    } else {
        SelectedCar->transform.SetPosition(at);
    }
}

}  // namespace game
