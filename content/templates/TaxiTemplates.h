#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/math/Glm.h"
#include "packages/bike_physics/BicycleController.h"

namespace content {

// One model of bicycle taxi: its handling and its colours.
struct TaxiModel {
    std::string name;
    packages::bike_physics::BicycleDesc bike{};
    engine::Vec4 frame{0.1f, 0.35f, 0.2f, 1.0f};
    engine::Vec4 cab{0.95f, 0.78f, 0.1f, 1.0f};
    engine::Vec4 canopy{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 seat{0.55f, 0.12f, 0.1f, 1.0f};
    float roofHeight = 1.8f;  // top of the canopy above the body's origin, metres
};

// The taxi models, in vehicle-number order.
const std::vector<TaxiModel>& TaxiModels();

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
