#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// Inside the destination marker: the point the route line aims at when the marker is tapped.
class CustomerDestinationTarget : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
};

}  // namespace game
