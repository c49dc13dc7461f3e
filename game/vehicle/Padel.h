#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}
namespace packages::bike_physics {
class BicycleController;
}

namespace game {

// On a bicycle's crank: turns the crank with the bicycle's speed each physics step (s / 6
// degrees forward in a forward gear, 0.5 s backward otherwise) and the pedals against it so
// they stay level; standing or rolling back nothing turns.
class Padel : public engine::Behaviour {
public:
    engine::Ref<packages::bike_physics::BicycleController> linkToBike;
    engine::Ref<engine::SceneObject> pedalLeft;
    engine::Ref<engine::SceneObject> pedalRight;

    void FixedUpdate() override;
};

}  // namespace game
