#pragma once

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/support/RuntimeFixture.h"

namespace biketest {

// A large flat ground and one cargo bicycle standing on it at the origin, facing +Z.
class BikeFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::SceneObject& ground = engine::SceneObject::Create("Ground");
        ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {2000.0f, 1.0f, 2000.0f}});
        bikeObject = &engine::SceneObject::Create("Bike");
        bikeObject->transform.SetPosition({0.0f, 0.1f, 0.0f});
        // The body's shell: frame, rider and the covered seat behind, clear of the ground.
        bikeObject->AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = {1.1f, 0.9f, 2.1f}, .center = {0.0f, 0.95f, -0.1f}});
        bike = &packages::bike_physics::BicycleController::AddTo(*bikeObject, Desc());
        RunSeconds(1.0f);  // settle on the springs
    }

    virtual packages::bike_physics::BicycleDesc Desc() const { return {}; }

    void Pedal(float seconds, float forward = 1.0f, float steer = 0.0f) {
        bike->forwardInput = forward;
        bike->backwardInput = 0.0f;
        bike->steerInput = steer;
        RunSeconds(seconds);
    }

    engine::Rigidbody& Body() { return *bike->Body(); }
    engine::Vec3 Position() const { return bikeObject->transform.Position(); }

    engine::SceneObject* bikeObject = nullptr;
    packages::bike_physics::BicycleController* bike = nullptr;
};

}  // namespace biketest
