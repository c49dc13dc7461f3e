/*
 * Places this object at the player's z and offset x, at a fixed world height that ignores the
 * player's own height.
 */
#include "game/world/follow_player.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

void follow_player::Update() {
    if (!player) return;
    const engine::Vec3 p = player->transform.Position();
    engine::Log::Info("follow_player", std::to_string(p.x));
    ObjectTransform().SetPosition(engine::Vec3(p.x + cameraDistance, cameraHeight, p.z));
}

}  // namespace game
