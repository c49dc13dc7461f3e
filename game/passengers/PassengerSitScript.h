#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
class SceneObject;
}  // namespace engine

namespace game {

// A stunt level's pick-up box: park on it until the gauge fills, and the passenger beside it
// gets in and is seated.
class PassengerSitScript : public engine::Behaviour {
public:
    static constexpr const char* kPassengerKey = "PassengerNum";
    static constexpr float kGaugePerSecond = 0.7f;
    static constexpr float kGlideSpeed = 5.0f;         // metres per second toward the seat
    static constexpr float kGlideTurnDegrees = 0.5f;   // degrees per second

    engine::Ref<engine::SceneObject> Passenger;
    std::vector<engine::Template> passengers;
    std::vector<engine::Ref<engine::SceneObject>> passengerPosition;
    bool isSit = false;
    engine::Ref<engine::SceneObject> tempPassenger;
    inline static engine::Ref<PassengerSitScript> instance;
    bool ispark = false;
    engine::Ref<engine::Image> ParkingBar;
    int randomNum = 0;
    engine::Ref<engine::Behaviour> barierAnim;
    engine::Ref<engine::SceneObject> passengerPickBox;

    // The index after `stored` in the cycle 1, 2, 3, 4, 0.
    static int NextPassenger(int stored) { return stored < 4 ? stored + 1 : 0; }

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void OnCreate() override;

private:
    void Parked();
    void activeIk();
    engine::Routine PassengerSitIn();
    engine::Routine DestroyCollider();
};

// On every stunt vehicle: carries the passenger and, at the drop point, parks, lets the
// passenger out and ends the level.
class CharacterSittingScript : public engine::Behaviour {
public:
    static constexpr float kWalkSpeed = 0.5f;  // metres per second to the end point

    engine::Ref<engine::SceneObject> Passenger;
    std::vector<engine::Ref<engine::SceneObject>> passengerPosition;
    bool isSit = false;
    bool endpointMove = false;
    float moveValue = 1.0f;  // seconds
    engine::Ref<engine::Animator> rightDoor;
    engine::Ref<engine::SceneObject> tempPassenger;
    engine::Ref<engine::SceneObject> EndPoint;
    engine::Ref<engine::SceneObject> ParkingEndPoint;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine PassengerGoOut();
};

// The passenger's four-limb pose: hands and feet on fixed points while active.
class IKScriptPassenger : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> leftPoint;
    engine::Ref<engine::SceneObject> rightPoint;
    engine::Ref<engine::SceneObject> Lfoot;
    engine::Ref<engine::SceneObject> RFoot;
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;

    void OnInverseKinematics(int layer) override;
};

// Holds a passenger's four pose points; only registers itself.
class PassengerIkPoints : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> leftPoint;
    engine::Ref<engine::SceneObject> rightPoint;
    engine::Ref<engine::SceneObject> Lfoot;
    engine::Ref<engine::SceneObject> RFoot;
    inline static engine::Ref<PassengerIkPoints> instance;

protected:
    void OnCreate() override { instance = this; }
};

// The rider on a bicycle: hands stay on the handlebar and feet on the pedals whatever the
// animation does.
class Biker : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> leftHandkIK;
    engine::Ref<engine::SceneObject> rightHandkIK;
    engine::Ref<engine::SceneObject> leftFootIK;
    engine::Ref<engine::SceneObject> rightFootIK;
    engine::Ref<engine::Animator> animator;

    void Start() override;
    void OnInverseKinematics(int layer) override;
};

}  // namespace game
