/*
 * Removes or deactivates objects after a delay; the two deactivating classes share one routine.
 */
#include "game/world/DestroyObject.h"

#include "engine/core/SceneObject.h"

namespace game {

namespace {
engine::Routine DeactivateAfter(engine::Ref<engine::SceneObject> object, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // The object may have gone during the wait.
    if (object) object->SetActive(false);
}
}  // namespace

void DestroyObject::Start() { engine::SceneObject::Destroy(Object(), time); }

void DestroyAfter::OnEnable() {
    // Each enable starts the delay afresh.
    StopRoutine(pending_);
    pending_ = StartRoutine(DeactivateAfter(Object(), DeactiveAfter));
}

void objdisable::OnEnable() {
    // Cancels a delay still running, so an earlier enable cannot cut this one short.
    StopRoutine(pending_);
    pending_ = StartRoutine(DeactivateAfter(Object(), static_cast<float>(time)));
}

}  // namespace game
