/*
 * Spawns a copy of the template with this object's position, rotation and parent, so the copy
 * becomes a sibling, not a child.
 */
#include "game/world/Instiateobject.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

void Instiateobject::Start() {
    if (!Object) {
        engine::Log::Error("world", "Instiateobject on \"" + engine::Behaviour::Object().Name() + "\" has no template");
        return;
    }
    const engine::Transform& here = ObjectTransform();
    Object.Instantiate(here.Position(), here.Rotation(), here.Parent());
}

}  // namespace game
