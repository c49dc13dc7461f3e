#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"

namespace engine {
class SceneObject;
}
#include "engine/math/Glm.h"
#include "packages/bike_physics/BicycleController.h"

namespace content {

// What sets a model apart besides its colours.
enum class TaxiTrim { Plain, RoofRack, RacingStripes };

// One model of bicycle taxi: its handling and its colours.
struct TaxiModel {
    std::string name;
    packages::bike_physics::BicycleDesc bike{};
    engine::Vec4 frame{0.1f, 0.35f, 0.2f, 1.0f};
    engine::Vec4 cab{0.95f, 0.78f, 0.1f, 1.0f};
    engine::Vec4 canopy{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 seat{0.55f, 0.12f, 0.1f, 1.0f};
    float roofHeight = 1.8f;  // top of the canopy above the body's origin, metres
    TaxiTrim trim = TaxiTrim::Plain;
    engine::Vec4 trimColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string shownName;  // the name the vehicle screen shows
};

// The taxi models, in vehicle-number order.
const std::vector<TaxiModel>& TaxiModels();

// The figures the vehicle screen shows for a model, as bars: HP / 900, Power / 450 and
// Weight / 5000. They come from its handling, so the bars follow any change to it:
// HP from its top (boost) speed, Power from its pedalling pull per kilogram, Weight from its mass.
struct TaxiSpec {
    std::string VehicleType;       // the name shown
    int HP = 0;
    float Power = 0.0f;
    std::string TransmissionType;  // its gears, as "5-speed"
    int Weight = 0;
};

// The figures of every model, in vehicle-number order.
std::vector<TaxiSpec> TaxiSpecs();

// Where the ground is below a taxi's origin when it stands at rest on its wheels, metres.
float TaxiGroundOffset(const TaxiModel& model);

// Builds under `root` the taxi as the ride shows it (wheels, rider, cab, door, number plate),
// with no physics and no game components: for showrooms.
void BuildTaxiModel(engine::SceneObject& root, const TaxiModel& model);

// Where the taxi's points sit, in the body's frame (metres, +Z forward, +X right).
namespace taxi_points {
inline constexpr float kSeatTop = 0.75f;
inline const engine::Vec3 kSitting{0.0f, 0.28f, -0.62f};
inline const engine::Vec3 kDoor{1.35f, -0.08f, -0.55f};
inline const engine::Vec3 kExit{1.55f, -0.08f, -0.55f};
inline constexpr float kPickUpRadius = 100.0f;  // the pick-up controller's reach
}  // namespace taxi_points

// The player's vehicle templates ("all_Taxis"): three-wheeled cargo bicycles with a rider in
// front and a covered seat behind with a door on the right, each with its bicycle controller,
// trigger handler, points, pick-up controller, route line, walkable plane and hand point.
std::vector<engine::Template> TaxiTemplates();

}  // namespace content
