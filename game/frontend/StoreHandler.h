#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// Slides the store's panel sideways with two arrow buttons, which it wires itself.
class StoreHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Button> left;
    engine::Ref<engine::Button> right;
    engine::Ref<engine::SceneObject> storePannel;  // the panel that slides

    // Slides from -1500 back to -100 in 200-pixel steps every 0.1 s; then only the right arrow works.
    void MoveLeft();
    // Slides from 0 to -1400 in 200-pixel steps every 0.1 s; then only the left arrow works.
    void MoveRight();

    void Start() override;

private:
    engine::Routine SlideRight();
    engine::Routine SlideLeft();
    void Place(float offset);
};

}  // namespace game
