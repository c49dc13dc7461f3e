#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows its second child only while the ride camera is nearer than the ride's show distance.
class ActiveObject : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> child;

    void Start() override;
    void Update() override;
};

}  // namespace game
