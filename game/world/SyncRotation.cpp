/*
 * Matches this object's rotation to the source's; without one, nothing changes.
 */
#include "game/world/SyncRotation.h"

#include "engine/core/SceneObject.h"

namespace game {

void SyncRotation::Update() {
    if (tyremesh) ObjectTransform().SetRotation(tyremesh->transform.Rotation());
}

}  // namespace game
