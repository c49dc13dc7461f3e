#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class SceneObject;
}

namespace content {

// The level's points a stunt vehicle's seat walks the passenger to.
struct StuntVehicleLinks {
    engine::Ref<engine::SceneObject> passengerEndPoint;  // where the passenger walks off to
    engine::Ref<engine::SceneObject> parkingEndPoint;    // where the vehicle parks at the drop
};

// The stunt vehicles, in vehicle-number order: the taxi models with the stunt level's
// trigger handler, nitro with its flames, the passenger seat and the cameras' view.
std::vector<engine::Template> StuntVehicleTemplates(const StuntVehicleLinks& links);

// Puts the rider's hands on the handlebar grips and the feet on the pedals of `body`.
void PoseRiderOnBike(engine::SceneObject& rider, engine::SceneObject& body);

}  // namespace content
