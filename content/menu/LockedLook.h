#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace content {

// Shows `badge` (a lock) while `button` cannot be pressed, so a locked choice says why.
class LockedLook : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::SceneObject> badge;

    void Update() override;
};

}  // namespace content
