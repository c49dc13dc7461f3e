#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// On each pick-up zone (tagged "FinalPositionPath"): where its customers want to go
// and the customer spawned there.
class FinalPoint : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> FinalPosition;
    bool positionOccupy = false;
    engine::Ref<engine::SceneObject> CurrentCustomer;
    engine::Ref<engine::SceneObject> Target;
};

}  // namespace game
