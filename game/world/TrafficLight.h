#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}
namespace packages::traffic {
class Node;
}

namespace game {

// A junction light showing a traffic node's state; dark while the player is more than
// 200 units away (checked every 2 s of game time), else refreshed every third frame.
class TrafficLight : public engine::Behaviour {
public:
    static constexpr float kCheckInterval = 2.0f;  // seconds of game time
    static constexpr float kFarDistance = 200.0f;  // world units

    engine::Ref<engine::SceneObject> currentNode;
    engine::Ref<engine::SceneObject> redLight;
    engine::Ref<engine::SceneObject> yellowLight;
    engine::Ref<engine::SceneObject> greenLight;
    // The stop-line object, shown only on red.
    engine::Ref<engine::SceneObject> SignalCube;
    engine::Ref<packages::traffic::Node> nodeComponent;
    int count = 0;
    int nextframe = 2;
    bool faraway = false;

    void Start() override;
    void Update() override;

private:
    void CheckDistance();
};

}  // namespace game
