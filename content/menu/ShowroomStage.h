#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace content {

// The vehicle screen's stage behind its interface.
struct ShowroomStage {
    engine::Ref<engine::SceneObject> root;
    // One model per taxi vehicle, in vehicle-number order, all hidden. Child 0 of each is the
    // light over it, child 1 the taxi itself: the part the vehicle screen lifts.
    std::vector<engine::Ref<engine::SceneObject>> vehicles;
    // Carries the engine's camera and the showroom camera (game::CameraRotate).
    engine::Ref<engine::SceneObject> camera;
    // A full-screen rectangle whose drags turn the showroom camera.
    engine::Ref<engine::SceneObject> dragArea;
};

namespace showroom {
inline constexpr float kTurntableTop = 0.25f;    // metres above the ground
inline constexpr float kTargetHeight = 0.65f;    // the point circled, above the turntable, metres
inline constexpr float kFieldOfView = 60.0f;     // vertical, degrees
inline constexpr int kLowestPitch = 0;           // degrees the showroom camera may look up from
inline constexpr int kHighestPitch = 60;         // and down from
}  // namespace showroom

// Builds the showroom at the world's origin: a turntable on a plaza in the day city's colours
// with buildings and trees round it, the sun, one model per entry of TaxiModels() (all hidden,
// each facing +X so the camera's preset views show its front, rims and plate), and the
// showroom camera circling the turntable. The drag area becomes the first child of `uiCanvas`
// (a canvas or a screen's panel), under the screen's own buttons.
ShowroomStage BuildShowroomStage(engine::SceneObject& uiCanvas);

}  // namespace content
