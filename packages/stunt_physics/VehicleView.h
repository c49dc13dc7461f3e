#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace packages::stunt_physics {

// Where cameras look at and sit around a stunt car, filled by the car's scene data: the
// point a follow camera looks at, the driver's seat view, the centre an orbit camera circles,
// and the follow distance and height in metres.
class VehicleView : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> lookAtPoint;
    engine::Ref<engine::SceneObject> driverViewPoint;
    engine::Ref<engine::SceneObject> orbitViewPoint;
    float viewDistance = 7.0f;  // behind the look-at point, above 0
    float viewHeight = 2.5f;    // above the look-at point
};

}  // namespace packages::stunt_physics
