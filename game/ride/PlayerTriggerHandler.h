/*
 * Declares the component that receives a player vehicle's contacts and trigger volumes, with the
 * per-frame hooks and the routines that spread longer ride steps over time. The scene references
 * and ride values belong to each instance, while pickCustomer is one static flag shared by all of
 * them. RideGuide reads that flag to tell a ride with a customer picked from one still looking for
 * one.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace packages::bike_physics {
class BicycleController;
}

namespace game {

class CarPoints;
class CustomerData;
class SpawnHandler;

// On every player vehicle: turns its contacts and volumes into ride events.
class PlayerTriggerHandler : public engine::Behaviour {
public:
    engine::Ref<SpawnHandler> spawnScript;
    engine::Ref<engine::Image> parkingImg;  // the stop gauge, fill 0 to 1
    engine::Ref<engine::SceneObject> customer;
    bool once = false;
    bool minusXP = false;
    int ConstMinusXP = 50;
    engine::Ref<engine::SceneObject> doorPosition;
    engine::Ref<engine::SceneObject> SittingPosition;
    engine::Ref<engine::SceneObject> ExitPosition;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::SceneObject> navPlane;
    engine::Ref<engine::SceneObject> ikRight;
    // Static, so a new instance doesn't reset it: code that ends a pick-up has to clear it.
    // RideGuide::Decide takes true without a destination zone as boarding and true with one as
    // delivering.
    inline static bool pickCustomer = false;
    engine::Ref<engine::SceneObject> Arrow;
    engine::Ref<CarPoints> carpoints;
    bool isHighSpeed = false;
    bool isAddFair = false;
    int tempFair = 0;
    int fairprice = 50;
    int distanceCovered = 0;  // whole units
    engine::Ref<engine::SceneObject> startingPoint;
    engine::Ref<CustomerData> _customerData;
    engine::Ref<packages::bike_physics::BicycleController> BikeControl;

    // Returns from a pick-up to idle before the customer sat.
    void PlayerDie();
    // Hides the player vehicle's walkable plane.
    void HideNavPlane();

    void Start() override;
    void Update() override;
    void OnContactBegin(const engine::Contact& contact) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool CheckSpeeding();
    void GrowFare();
    void PickUp(engine::SceneObject& zone);
    void DropZoneFull(engine::SceneObject& zone);
    bool CarriesFemale() const;
    void SetGaugeShown(bool shown);
    void SetGaugeFill(float fill);
    float GaugeFill() const;
    float OwnSpeed() const;
    engine::Routine SpeedCooldown();
    engine::Routine AddFareNextFrame();
    // Takes the Ref by value, so the routine keeps its own copy while suspended; a reference could
    // dangle once the caller has returned.
    engine::Routine HoldUpTraffic(engine::Ref<engine::SceneObject> traffic);
    engine::Routine DropOff();
    engine::Routine EnableCustomerCollider();
};

}  // namespace game
