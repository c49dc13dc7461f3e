#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

// A stand-alone signal: red 10 s (with its crossing trigger active), yellow 1 s, green 10 s,
// over and over from its first frame; logs "Crosses Signal" when the player enters its volume.
class SignalScript : public engine::Behaviour {
public:
    static constexpr float kRedSeconds = 10.0f;     // seconds of game time
    static constexpr float kYellowSeconds = 1.0f;
    static constexpr float kGreenSeconds = 10.0f;

    // Lamp objects: a lamp is on while its object is active (its mesh and any Light under it).
    engine::Ref<engine::SceneObject> Red;
    engine::Ref<engine::SceneObject> Green;
    engine::Ref<engine::SceneObject> Yellow;
    // The crossing's trigger object, active only while the signal shows red.
    engine::Ref<engine::SceneObject> SignalTrigger;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Cycle();
    void Show(bool red, bool yellow, bool green);
};

}  // namespace game
