#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::bike_physics {
class BicycleController;
}

namespace game {

// How the player's bicycle sounds, following it every frame: the chain while it is
// pedalled, at the pace of the cadence and louder the harder the rider pushes; the
// freewheel ticking while it rolls unpedalled; the tyres and the wind, louder with speed.
// The sources (looping, playing) and their loudest levels come from the scene data.
class BicycleSound : public engine::Behaviour {
public:
    // The bicycle heard; none: the ride's vehicle, taken before the first frame.
    engine::Ref<packages::bike_physics::BicycleController> bike;
    engine::Ref<engine::AudioSource> chain;
    engine::Ref<engine::AudioSource> freewheel;
    engine::Ref<engine::AudioSource> tyres;
    engine::Ref<engine::AudioSource> wind;

    // Loudest level of each, 0 to 1.
    float chainVolume = 0.5f;
    float freewheelVolume = 0.3f;
    float tyresVolume = 0.3f;
    float windVolume = 0.3f;
    // Pedal turns a minute at which the chain's clip plays at its own pitch.
    float chainCadence = 80.0f;
    // Metres per second at which the freewheel's clip plays at its own pitch.
    float freewheelSpeed = 6.0f;
    // Metres per second at which the tyres and the wind are at their loudest.
    float topSpeed = 13.9f;
    // How quickly the sounds follow the bicycle, per second of game time.
    float response = 8.0f;

    // Takes the ride's vehicle when none is set, and the effects toggle's mute.
    void Start() override;
    // Moves each source's level and pitch toward what the bicycle does now.
    void Update() override;

private:
    struct Target {
        float volume = 0.0f;
        float pitch = 1.0f;
    };
    struct Targets {
        Target chain, freewheel, tyres, wind;
    };
    Targets Listen() const;
    void Follow(const engine::Ref<engine::AudioSource>& source, Target target, float blend);
};

}  // namespace game
