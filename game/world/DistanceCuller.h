#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Renderer;
class SceneObject;
}  // namespace engine

namespace game {

// Deactivates a pedestrian or traffic vehicle once the player is far from it, checking
// every 2 s of game time; when disabled it leaves the traffic system's live counts.
class DistanceCuller : public engine::Behaviour {
public:
    static constexpr float kCheckInterval = 2.0f;  // seconds of game time

    float clearDistance = 150.0f;  // metres
    engine::Ref<engine::SceneObject> myRoot;
    engine::Ref<engine::Renderer> myBody;
    bool isStaticMan = false;
    bool human = false;
    bool vehicle = false;
    bool PoliceChase = false;
    bool isAuto = false;

    void Start() override;

protected:
    void OnDisable() override;

private:
    void Check();
};

}  // namespace game
