#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// The controls panel's steering toggle: left and right buttons or the steering wheel,
// stored under "carcontrol" (0 buttons, 1 wheel). controlbtn: left, right, wheel.
class controlswitch1 : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> controls;                 // carries the toggle's image
    std::vector<engine::Ref<engine::SceneObject>> controlbtn;  // left button, right button, wheel
    std::vector<std::string> changeimage;                      // the toggle's pictures 0 and 1
    int i = 0;

    // Flips between the buttons (picture 0) and the wheel (picture 1) and stores the choice.
    void Switch();
    // Stores the buttons and shows them.
    void LeftRight();
    // Stores the wheel and shows it.
    void Streeing();

protected:
    void OnEnable() override;
};

// The controls panel's sound toggle ("Sound": 1 on, 0 off) with the same two steering
// choices, each marked by a tick (tick 0 the wheel, tick 1 the buttons).
class controlswitch : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> controls;
    std::vector<engine::Ref<engine::SceneObject>> controlbtn;  // left button, right button, wheel
    std::vector<std::string> changeimage;                      // pictures 0 (on) and 1 (off)
    std::vector<engine::Ref<engine::SceneObject>> tick;        // the wheel's tick, the buttons' tick
    int i = 0;

    // Flips the picture without storing anything.
    void Switch();
    // Flips the picture and stores "Sound" (1 for picture 0, 0 for picture 1).
    void Switch1();
    // As controlswitch1::LeftRight, with the buttons' tick.
    void LeftRight();
    // As controlswitch1::Streeing, with the wheel's tick.
    void Streeing();

protected:
    void OnEnable() override;

private:
    // Flips i and the picture; true when it flipped to picture 0.
    bool Flip(bool& toPictureZero);
};

}  // namespace game
