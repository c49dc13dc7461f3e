#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Switches to the scene at build index 1 `time` seconds after its scene starts.
class SceneSwitch : public engine::Behaviour {
public:
    int time = 3;
    void Start() override;
    void Switch();
};

// Switches to "MainMenu" `time` seconds after its scene starts.
class SceneSwitch_Nal : public engine::Behaviour {
public:
    int time = 3;
    void Start() override;
    void Switch();
};

}  // namespace game
