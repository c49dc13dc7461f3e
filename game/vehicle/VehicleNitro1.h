#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Camera;
class Image;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace packages::bike_physics {
class BicycleController;
}

namespace game {

// The stunt vehicle's nitro: pickups fill the gauge; while the button is held and the gauge
// lasts the vehicle is pushed forward, the flames show and the view widens.
class VehicleNitro1 : public engine::Behaviour {
public:
    enum class Mode : std::int32_t { Acceleration = 0, Impulse = 1 };

    static constexpr float kDrainPerSecond = 0.35f;  // of a full gauge
    static constexpr float kLookDegreesPerSecond = 40.0f;

    Mode mode = Mode::Acceleration;
    float value = 10.0f;        // forward acceleration while boosting, metres per second squared
    float maxVelocity = 50.0f;  // no push at or above this speed, metres per second
    float startLook = 60.0f;    // field of view without nitro, degrees
    float EndLook = 75.0f;      // field of view with nitro, degrees
    inline static bool NitroClicked = false;
    engine::Ref<engine::Image> nitrobar;
    engine::Ref<engine::SceneObject> reactivenitro;
    engine::Ref<engine::Button> RACE;
    engine::Ref<engine::Button> Nos;
    engine::Ref<engine::SceneObject> Car1AfterBurner1;
    engine::Ref<engine::SceneObject> Car1AfterBurner2;
    engine::Ref<engine::SceneObject> nitroparticles;
    engine::Ref<engine::SceneObject> nosparticles;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Rigidbody> m_rigidbody;
    bool isPressureBrake = false;
    inline static engine::Ref<VehicleNitro1> instance;
    engine::Ref<packages::bike_physics::BicycleController> bikeControl;

    // Nitro on: flames, particles, boost, and the race button locked.
    void NitroButtonClickedDown1();
    // Nitro off.
    void NitroButtonClickedUp1();
    void PressureBrake(bool status) { isPressureBrake = status; }

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnEnable() override;

private:
    void ShowNosButton();
    void Effects(bool on);
};

// A boost pad: the vehicle that drives over it is boosted for 3 s and its nose levelled
// for 4 s after; the pad comes back 2 s after that.
class AutoNitro : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Player;
    bool movetoFinalPoint = false;
    float charAngle = 0.0f;  // the vehicle's pitch, -180 to 180 degrees

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine NitroApply();
};

}  // namespace game
