#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Glm.h"

namespace engine {

// A key or button as one frame saw it.
struct PressedState {
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
    bool operator==(const PressedState&) const = default;
};

// Input's whole state at one moment: what the game reads in a frame (keys, virtual buttons
// and axes, the smoothed key axes, touches, pointer, tilt) and the few things kept between
// frames that decide the next one (fingers that end next frame, the last mouse position).
// Names are sorted; keys are lower case.
struct InputState {
    std::vector<std::pair<std::string, PressedState>> keys;
    std::vector<std::pair<std::string, PressedState>> buttons;
    std::vector<std::pair<int, PressedState>> mouseButtons;
    std::vector<std::pair<std::string, float>> virtualAxes;
    std::vector<Touch> touches;
    std::vector<int> pendingUps;
    bool touchBegan = false;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    Vec2 pointerPosition{0.0f};
    Vec2 mousePosition{0.0f};
    bool mouseSeen = false;
    Vec2 pointerDelta{0.0f};
    float scroll = 0.0f;
    Vec3 acceleration{0.0f, 0.0f, -1.0f};
    bool operator==(const InputState&) const = default;
};

}  // namespace engine
