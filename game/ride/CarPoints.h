#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class DrawMapPath;

// The vehicle's points a customer uses, its pick-up controller and its route line.
class CarPoints : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> DoorPosition;  // carries the "doorPos" trigger
    engine::Ref<engine::SceneObject> SittingPosition;
    engine::Ref<engine::SceneObject> ExitPosition;
    engine::Ref<engine::SceneObject> meshObstacle;
    engine::Ref<engine::SceneObject> Door;  // animator with bools "open" and "close"
    engine::Ref<engine::SceneObject> SittingCube;
    engine::Ref<engine::SceneObject> PointsController;  // carries a game::PointsController
    engine::Ref<DrawMapPath> mapPath;
};

}  // namespace game
