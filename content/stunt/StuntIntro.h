#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace game {
class StartCamScript;
}

namespace content {

// The intro camera's flight and its timeline: it flies through its way points looking ahead
// and down at the track, settles behind the vehicle and calls the intro's operations at their
// moments (the fades, 3, 2, 1, go with their sounds, the hand-over), on game time.
class IntroFlight : public engine::Behaviour {
public:
    struct Cue {
        float at = 0.0f;  // seconds since the intro began
        std::function<void(game::StartCamScript&)> call;
    };

    std::vector<engine::Ref<engine::SceneObject>> path;  // way points, flown in order
    engine::Ref<engine::SceneObject> lookAt;             // the vehicle, looked at once the flight ends
    float flightSeconds = 5.0f;
    std::vector<Cue> cues;

    // The countdown the stunt level uses: the flight, then 3, 2, 1, go one second apart.
    static std::vector<Cue> StandardCues(float flightSeconds);

    void Update() override;

private:
    float time_ = 0.0f;
    std::size_t nextCue_ = 0;
};

}  // namespace content
