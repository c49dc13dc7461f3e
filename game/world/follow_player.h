#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// A plain top-down follower: stays above and beside the player.
class follow_player : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> player;
    float cameraHeight = 10.0f;   // metres
    float cameraDistance = 5.0f;  // metres along x

    void Update() override;
};

}  // namespace game
