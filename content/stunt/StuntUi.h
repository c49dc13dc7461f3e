#pragma once

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {
class CameraFollow;
class GameManagerScript;
class StartCamScript;
class VehicleManagerScript;
}  // namespace game

namespace packages::bike_physics {
class BicycleCamera;
}

namespace content {

// What the stunt level's interface is wired to.
struct StuntUiLinks {
    game::GameManagerScript& level;
    game::StartCamScript& intro;
    engine::Ref<game::CameraFollow> camera;
    engine::Ref<game::VehicleManagerScript> vehicles;
    engine::Ref<packages::bike_physics::BicycleCamera> driver;
};

// The stunt level's canvas: the head-up display (clock, coins, nitro and parking gauges), the
// driving controls, the countdown, the banners and every panel (pause, failed, complete,
// second chance, revive countdown, pick-up notice, fade, rate), and the keys that press them.
engine::SceneObject& BuildStuntUi(const StuntUiLinks& links);

}  // namespace content
