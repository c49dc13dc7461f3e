/*
 * Gathers mesh colliders into a list that the removal step later walks, so removal reaches only
 * the colliders the list holds at that moment.
 */
#include "game/world/ObjectBuilderScript.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace game {

void ObjectBuilderScript::BuildObject() {
    // Emptied first, so a repeated build does not list a collider twice.
    Parent.clear();
    for (engine::MeshCollider* collider : engine::Runtime::Current().FindObjectsOfType<engine::MeshCollider>(true)) {
        Parent.emplace_back(collider);
        // A collider that already has a mesh is still listed but keeps that mesh.
        if (collider->Mesh()) continue;
        if (auto* filter = collider->GetComponent<engine::MeshFilter>()) collider->SetMesh(filter->mesh);
    }
}

void ObjectBuilderScript::ReomveAllObject() {
    for (const engine::Ref<engine::MeshCollider>& entry : Parent) {
        engine::MeshCollider* collider = entry.Get();
        // Removing children can also destroy colliders listed later, so each entry is resolved
        // afresh.
        if (!collider) continue;
        // Handles to a copy of the list: each removal changes the children.
        std::vector<engine::Ref<engine::SceneObject>> children;
        for (engine::Transform* child : collider->ObjectTransform().Children()) children.emplace_back(child->Object());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (engine::SceneObject* child = it->Get()) engine::SceneObject::DestroyImmediate(*child);
    }
}

}  // namespace game
