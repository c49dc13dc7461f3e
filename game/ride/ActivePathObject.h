#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Shows `Path` while the vehicle's pick-up controller volume is inside this object's trigger.
class ActivePathObject : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Path;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
