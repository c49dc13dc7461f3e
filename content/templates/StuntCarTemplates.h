#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/math/Glm.h"
#include "packages/stunt_physics/StuntCarController.h"

namespace engine {
class SceneObject;
}

namespace content {

// The shape a stunt car is built in.
enum class StuntCarStyle { Buggy, Muscle, Rally, Monster, Hyper };

// One stunt car: its handling, its shape and its colours.
struct StuntCarModel {
    std::string name;       // template "StuntCar" + name
    std::string shownName;  // the name the car panel shows
    int price = 0;          // coins on the car panel
    StuntCarStyle style = StuntCarStyle::Buggy;
    packages::stunt_physics::StuntCarDesc car{};
    engine::Vec4 paint{0.9f, 0.4f, 0.1f, 1.0f};
    engine::Vec4 accent{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 trim{0.12f, 0.12f, 0.13f, 1.0f};  // bumpers, cage, interior
    float viewDistance = 7.0f;  // how far behind the follow camera sits
    float viewHeight = 2.6f;
};

// The five stunt cars, in car-panel order.
const std::vector<StuntCarModel>& StuntCarModels();

// Where the ground is below a car's origin when it stands at rest on its wheels, metres.
float StuntCarGroundOffset(const StuntCarModel& model);

// Builds under `root` the car as it drives (body, wheels, lights), with no physics and no
// components: for showrooms.
void BuildStuntCarModel(engine::SceneObject& root, const StuntCarModel& model);

// The stunt vehicle templates, one per model ("StuntCar" + name), in car-panel order: each
// with its stunt-car controller, the player's input (keys, gamepad and the on-screen
// controls), its view configuration ("LookAtPoint", "DriverViewPoint", "OrbitViewPoint")
// and its brake lights ("BrakeLights"), tagged "Player".
std::vector<engine::Template> StuntCarTemplates();

}  // namespace content
