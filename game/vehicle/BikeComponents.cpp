/*
 * Waits for the moment the rider is thrown, then turns the rider from a part of the bicycle into a
 * loose body. The traffic vehicle's callback only clears driving; Update sees that and runs Fall,
 * which resets driver so that the fall happens once.
 */
#include "game/vehicle/BikeComponents.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/traffic/TrafficVehicle.h"

namespace game {

void BikeComponents::Start() {
    aiVechicle = GetComponent<packages::traffic::TrafficVehicle>();
    // The traffic package tells when the bicycle was hit hard enough to throw its rider.
    if (packages::traffic::TrafficVehicle* vehicle = aiVechicle.Get()) {
        const engine::Ref<BikeComponents> self(this);
        // An earlier handler is kept and called first, and the Ref lets the callback notice when
        // this component is gone.
        auto previous = std::move(vehicle->onKnockedOff);
        vehicle->onKnockedOff = [self, previous] {
            if (previous) previous();
            if (self) self->driving = false;
        };
    }
}

void BikeComponents::Update() {
    if (driver && !driving) Fall();
}

void BikeComponents::Fall() {
    engine::SceneObject& rider = *driver;
    for (engine::Rigidbody* body : rider.GetComponentsInChildren<engine::Rigidbody>(true)) body->SetKinematic(false);
    for (engine::Collider* collider : rider.GetComponentsInChildren<engine::Collider>(true)) collider->SetEnabled(true);
    // Kinematic bodies ignore forces, so the push has to come after the loop that frees them.
    if (forcePoint)
        forcePoint->AddForce(-forcePoint->Object().transform.Forward() * kKnockBack, engine::ForceMode::VelocityChange);
    const bool emptyOn = aiVechicle && aiVechicle->status == packages::traffic::VehicleStatus::EmptyOn;
    if (!emptyOn && !deathSoundClips.empty()) {
        if (auto* source = rider.GetComponent<engine::AudioSource>()) {
            const int pick = engine::Runtime::Current().random.Range(0, static_cast<int>(deathSoundClips.size()));
            source->SetClip(deathSoundClips[static_cast<std::size_t>(pick)]);
            source->Play();
        }
    }
    engine::SceneObject::Destroy(rider, kRiderSeconds);
    // Once detached, the rider no longer moves with the bicycle. Destroy is delayed, so the object
    // can still be used here.
    rider.transform.SetParent(nullptr);
    driver.Reset();
}

}  // namespace game
