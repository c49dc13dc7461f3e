#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// The city around the rider: a far-off hum, the wildlife of the hour (birds, crickets),
// the traffic near by (louder the more of it there is, the nearer and the faster it goes,
// and higher as it speeds up), and the rain while it falls. The sources (looping, playing),
// their levels and clips come from the scene data, which makes a day and a night of them.
class CityAmbience : public engine::Behaviour {
public:
    // Where the city is heard from; none: the ride's vehicle.
    engine::Ref<engine::SceneObject> listener;
    // The rain effect; its sound plays while it is active. None: the ride's rain, if any.
    engine::Ref<engine::SceneObject> rainObject;

    engine::Ref<engine::AudioSource> hum;
    engine::Ref<engine::AudioSource> wildlife;
    engine::Ref<engine::AudioSource> traffic;
    engine::Ref<engine::AudioSource> rain;  // none for a city where it never rains

    // Loudest level of each, 0 to 1.
    float humVolume = 0.3f;
    float wildlifeVolume = 0.2f;
    float trafficVolume = 0.4f;
    float rainVolume = 0.3f;
    // Metres within which a traffic vehicle is heard.
    float hearing = 45.0f;
    // Metres per second at which the traffic's clip plays at its own pitch.
    float trafficSpeed = 10.0f;
    // Seconds of game time the city takes to fade in at the ride's start.
    float fadeInSeconds = 2.0f;
    // How quickly the levels follow the street, per second of game time.
    float response = 3.0f;

    // How much traffic is heard now: 0 for none, 1 for a busy street around the listener.
    float TrafficLevel() const { return trafficLevel_; }

    // Takes the ride's vehicle and rain when none are set, and the effects toggle's mute.
    void Start() override;
    // Moves each source's level toward what the street around the listener sounds like.
    void Update() override;

private:
    void Follow(const engine::Ref<engine::AudioSource>& source, float volume, float blend);
    void HearTraffic(float& level, float& speed) const;

    float trafficLevel_ = 0.0f;
    float faded_ = 0.0f;  // seconds since the first frame, up to fadeInSeconds
};

}  // namespace game
