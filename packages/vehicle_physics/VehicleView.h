#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace packages::vehicle_physics {

// A vehicle's view configuration for the cameras that follow it: the points they look at
// and sit on, and how far behind and above the chase view keeps.
class VehicleView : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> lookAtPoint;      // what the chase view aims at
    engine::Ref<engine::SceneObject> driverViewPoint;  // the driver's eye
    engine::Ref<engine::SceneObject> orbitViewPoint;   // centre of an orbiting view
    float viewDistance = 8.0f;  // metres behind the look-at point
    float viewHeight = 3.0f;    // metres above it
};

}  // namespace packages::vehicle_physics
