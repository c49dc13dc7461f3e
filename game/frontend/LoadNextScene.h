#pragma once

#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

// In each city scene: loads the ride scene "_GamePlay" on top and lets it activate
// once loading reaches 0.9.
class LoadNextScene : public engine::Behaviour {
public:
    static constexpr const char* kRideScene = "_GamePlay";

    engine::Ref<engine::SceneObject> Cam;        // the city's loading camera
    engine::Ref<engine::SceneObject> CanvasObj;  // the city's loading canvas
    engine::Ref<engine::SceneObject> Env;        // the city itself

    // Loading camera and canvas off, the city on.
    void HideAssets();
    // The ride scene's load, once started.
    const std::shared_ptr<engine::AsyncOperation>& Operation() const { return operation_; }

    void Start() override;

private:
    engine::Routine LoadRoutine();
    std::shared_ptr<engine::AsyncOperation> operation_;
};

}  // namespace game
