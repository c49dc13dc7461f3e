#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace packages::stunt_physics {
class VehicleView;
}

namespace game {

// Orbit tuning; degrees, units and rates per second.
struct CameraOrbitSettings {
    float distance = 10.0f;
    float horizontalSpeed = 5.0f;  // degrees of yaw per unit of axis per frame
    float verticalSpeed = 2.5f;    // degrees of pitch per unit of axis per frame
    float distanceSpeed = 10.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float orbitDamping = 4.0f;
    float distanceDamping = 4.0f;
};

// Smooth-follow tuning; distance and height are replaced by the vehicle's view at start.
struct CameraSmoothFollowSettings {
    float distance = 10.0f;
    float height = 5.0f;
    float viewHeightRatio = 0.5f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;
};

// The stunt levels' camera: follows the vehicle from behind or orbits it, and plays the
// slow-motion and parking swings.
class CameraFollow : public engine::Behaviour {
public:
    enum class Mode : std::int32_t { Fixed = 0, SmoothFollow = 1, MouseOrbit = 2 };

    Mode mode = Mode::SmoothFollow;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> targetFixedPosition;
    engine::Ref<engine::SceneObject> orbitCamPosition;
    engine::Ref<engine::SceneObject> Tutorial;
    std::string changeCameraKey = "c";
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;
    engine::Transform* m_transform = nullptr;
    Mode m_prevMode = Mode::SmoothFollow;
    engine::Vec3 m_smoothLastPos{0.0f};
    engine::Vec3 m_smoothVelocity{0.0f};
    float m_smoothTargetAngle = 0.0f;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    float m_orbitDistance = 0.0f;

    inline static engine::Ref<CameraFollow> instance;

    engine::Ref<packages::stunt_physics::VehicleView> vehicleView;
    bool rotateCamSlomo = false;
    float smoothDistance = 0.0f;     // units per second the follow distance changes by
    float preSmoothDistance = 0.0f;
    int Rotationangel = 90;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentHeight = 0.0f;

    // The camera button: orbit goes back to smooth follow, the others step up one mode.
    void CameraButtonClicked();
    // Swings to the side, alternating sides; the caller has slowed time, this restores it.
    void SlomoEffect();
    // Starts the parking swing with a yaw of `angel` degrees.
    void changeCamfor_Parking(float angel);
    // The parking swing: the view turns by `angel` degrees for 7 s of game time.
    engine::Routine ParkingSlomo(float angel);
    // Re-seeds smooth follow from the look-at point.
    void ResetCamera();
    // Leaves a running swing as it is.
    void StopSlomoEffect();

    void Start() override;
    void LateUpdate() override;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    engine::Routine Slomo();
    void InitOrbit();
    void SmoothFollowStep(float dt);
    void OrbitStep(float dt);
};

}  // namespace game
