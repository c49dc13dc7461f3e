#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Glm.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace game {

// A customer: waits facing the taxi, walks to its door, boards and gets off.
class CustomerData : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rb;
    bool move = false;
    bool rotate = false;
    bool moveToSit = false;
    bool moveToExitPoint = false;
    bool SeePlayer = true;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> SitingPos;
    engine::Ref<engine::SceneObject> ExitPosition;
    engine::Ref<engine::SceneObject> Door;
    engine::Ref<engine::NavMeshAgent> agent;
    float testspeed = 1.0f;  // glide off the vehicle, metres per second, above 0
    engine::Ref<engine::SceneObject> CheckPoint;
    engine::Ref<engine::SceneObject> CheckingBox;
    float distance = 0.0f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> Character;  // the visible body
    engine::Ref<engine::SceneObject> PlayerTransform;
    engine::Ref<engine::AudioSource> TaxiCall;
    engine::Vec3 targetPostition{0.0f};

    // Puts the boarding hand on `point` (the door handle).
    void SetIkpoint(engine::Ref<engine::SceneObject> point);
    // Starts the door's opening and closing at the destination.
    void GetoutFromCar();
    // The boarding door: open, glide onto the seat, close; about 4.6 seconds of game time.
    engine::Routine OpenCarDoor();
    // The destination door: open, then close; 5.5 seconds of game time.
    engine::Routine GetOutCarRoutine();

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void OnCreate() override;

private:
    void FacePlayer();
    void WalkToDoor();
    void TurnToDoor(float dt);
    void GlideToSeat(float dt);
    void GlideToExit(float dt);
    void SetDoorBool(const char* name, bool value);
};

}  // namespace game
