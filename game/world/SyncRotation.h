#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Copies another object's world rotation every frame.
class SyncRotation : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> tyremesh;

    void Update() override;
};

}  // namespace game
