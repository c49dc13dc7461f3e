#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshCollider;
class SceneObject;
}  // namespace engine

namespace game {

// An editing aid: fills missing collision meshes and clears what was built under them.
class ObjectBuilderScript : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> obj;
    engine::Ref<engine::SceneObject> obj1;
    engine::Ref<engine::SceneObject> spawnPoint;
    engine::Ref<engine::SceneObject> gameobj;
    int count = 0;
    std::vector<engine::Ref<engine::MeshCollider>> Parent;

    // Every mesh collider in the loaded scenes; each without a mesh takes its object's MeshFilter mesh.
    void BuildObject();
    // Destroys at once every child of each collected collider's object, last child first.
    void ReomveAllObject();
};

}  // namespace game
