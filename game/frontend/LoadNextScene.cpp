/*
 * Loads the ride scene on top of the city, one frame after Start, and polls the load each frame
 * until it is done. LoadRoutine never calls HideAssets, so the change from loading view to city is
 * a separate step.
 */
#include "game/frontend/LoadNextScene.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace game {

namespace {
constexpr float kActivationProgress = 0.9f;
}

void LoadNextScene::Start() { StartRoutine(LoadRoutine()); }

engine::Routine LoadNextScene::LoadRoutine() {
    co_await engine::WaitNextFrame{};
    operation_ = engine::Runtime::Current().scenes.LoadAsync(kRideScene, engine::LoadMode::Additive);
    // Activation is held back first and allowed again in the loop; without that second call the
    // load would stay waiting.
    operation_->SetAllowActivation(false);
    while (!operation_->IsDone()) {
        if (operation_->Progress() >= kActivationProgress) operation_->SetAllowActivation(true);
        co_await engine::WaitNextFrame{};
    }
}

void LoadNextScene::HideAssets() {
    if (Cam) Cam->SetActive(false);
    if (CanvasObj) CanvasObj->SetActive(false);
    if (Env) Env->SetActive(true);
}

}  // namespace game
