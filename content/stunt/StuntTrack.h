#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Behaviour;
class SceneObject;
}  // namespace engine

namespace content {

// What the level's track hands to the scene's controllers.
struct StuntTrack {
    engine::Ref<engine::SceneObject> startPoint;    // the start gate, the controller's start marker
    engine::Ref<engine::SceneObject> carStartPos;   // where the vehicle starts, facing +Z
    engine::Ref<engine::SceneObject> startArrows;   // shown when the countdown ends
    engine::Ref<engine::SceneObject> pickBoxHolder; // where the passenger waits
    engine::Ref<engine::SceneObject> pickBox;       // the box's trigger, with its marker as first child
    engine::Ref<engine::SceneObject> pickMarker;
    engine::Ref<engine::Behaviour> barrier;         // the boom after the box, lifted once the passenger sits
    engine::Ref<engine::SceneObject> endPoint;      // the drop-off point
    engine::Ref<engine::SceneObject> parkingEndPoint;
    engine::Ref<engine::SceneObject> passengerEndPoint;
    engine::Ref<engine::SceneObject> fireworks;
    engine::Ref<engine::SceneObject> boostPad;
    std::vector<engine::Ref<engine::SceneObject>> introPath;  // the intro camera's way points, in order
};

// Builds the level's one track: a run-up with coins and a nitro canister, a climb to a boost
// pad and a kicker over a gap (slowed down in mid-air), the landing, a checkpoint, the
// passenger's pick-up box behind a boom, rollers and the drop-off at the finish arch, over a
// valley whose fall-off plane catches every miss.
StuntTrack BuildStuntTrack();

// Metres along the track (+Z) of its landmarks, for the intro and the tests.
namespace stunt_track {
inline constexpr float kPickBoxZ = 272.0f;
inline constexpr float kDropZ = 392.0f;
inline constexpr float kKickerEndZ = 133.0f;
inline constexpr float kLandingZ = 149.0f;
}  // namespace stunt_track

}  // namespace content
