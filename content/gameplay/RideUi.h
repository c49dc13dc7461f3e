#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class SceneObject;
}
namespace game {
class GamePlayScript;
class RideGuide;
class RoadReset;
class TimerScript;
}  // namespace game
namespace packages::bike_physics {
class BicycleCamera;
}

namespace content {

// Names of the ride canvas's objects; paths start at the canvas.
namespace ride_ui {
inline constexpr const char* kCanvas = "GamePlayCanvas";
}  // namespace ride_ui

// What the ride's interface talks to besides the controller and its timer.
struct RideUiLinks {
    engine::Ref<engine::SceneObject> mapView;                   // shown by the map button
    engine::Ref<packages::bike_physics::BicycleCamera> camera;  // the view button cycles its views; the arrow projects through it
    engine::Ref<game::RideGuide> guide;                         // the objective line, the arrow and the speedometer
    engine::Ref<game::RoadReset> reset;                         // the reset button puts the taxi back on the road
};

// Builds the ride's canvas, laid out for a phone held sideways (1280 x 720) inside the screen's
// safe area: the head-up display with the objective line, the guide's arrow and the
// speedometer, the on-screen ride buttons, every screen, panel and pop-up of the ride; fills
// the interface fields of `ride`, `timer` and the guide and binds each button to its operation.
// Only the screen drawn on top takes input.
engine::SceneObject& BuildRideUi(game::GamePlayScript& ride, game::TimerScript& timer, const RideUiLinks& links);

// The warning pop-ups created under the ride's pop-up parent: red light, red-light
// penalty, crash and speeding.
struct RidePopups {
    engine::Template redlight, redLightPanelty, crashed, speed;
};
// The four pop-up templates, each a coloured strip with its warning.
RidePopups RidePopupTemplates();

// Wheel-rim templates for the vehicle record.
std::vector<engine::Template> RimTemplates();

}  // namespace content
