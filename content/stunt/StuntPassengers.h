#pragma once

#include <vector>

#include "engine/core/Template.h"

namespace content {

// The five stunt passengers, indexed 0 to 4: a person with the animation bools "idletocar",
// "sitCar" and "outofcar", the four-limb seated pose, a body for standing by the box and a
// thank-you voice.
std::vector<engine::Template> StuntPassengerTemplates();

}  // namespace content
