#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine
namespace packages::traffic {
class TrafficVehicle;
}

namespace game {

// On a traffic bicycle: once its rider stops driving, the rider falls off as a rag doll,
// knocked backward, cries out (unless the bicycle stood empty and on), and goes 10 s later.
class BikeComponents : public engine::Behaviour {
public:
    static constexpr float kKnockBack = 40.0f;      // metres per second, along the body's back
    static constexpr float kRiderSeconds = 10.0f;   // seconds of game time the fallen rider stays

    engine::Ref<engine::SceneObject> driver;        // cleared once the rider has fallen
    std::vector<engine::ClipRef> deathSoundClips;
    bool driving = true;
    engine::Ref<engine::Rigidbody> forcePoint;
    engine::Ref<packages::traffic::TrafficVehicle> aiVechicle;

    void Start() override;
    void Update() override;

private:
    void Fall();
};

}  // namespace game
