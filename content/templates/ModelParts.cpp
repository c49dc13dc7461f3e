/*
 * Makes the materials and the mesh parts that models are assembled from. Each mesh getter builds
 * its primitive on the first call and returns that same one afterwards, and AddPart stretches it
 * through the child's scale.
 */
#include "content/templates/ModelParts.h"

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Renderer.h"

namespace content {

engine::MaterialRef MakeMaterial(std::string name, engine::Vec4 colour, engine::Vec4 emission) {
    auto m = std::make_shared<engine::Material>();
    m->name = std::move(name);
    m->color = colour;
    m->emission = emission;
    return m;
}

// The size multiplies the mesh's own dimensions: a unit cylinder given {3.6, 6, 3.6} becomes 3.6 m
// across and 6 m high. Scale acts before rotation, so size is measured along the part's own axes.
engine::SceneObject& AddPart(engine::SceneObject& parent, std::string name, const engine::MeshRef& mesh,
                             const engine::MaterialRef& material, engine::Vec3 position, engine::Vec3 size,
                             engine::Vec3 eulerDegrees, bool castShadows) {
    engine::SceneObject& part = parent.CreateChild(std::move(name));
    part.transform.SetLocalPosition(position);
    part.transform.SetLocalRotation(engine::EulerDegrees(eulerDegrees));
    part.transform.SetLocalScale(size);
    part.AddComponent<engine::MeshFilter>(mesh);
    part.AddComponent<engine::Renderer>(
        engine::RendererDesc{.material = material, .castShadows = castShadows, .receiveShadows = true});
    return part;
}

// Tests the object itself before its children, and finishes one child's whole subtree before the
// next sibling.
engine::SceneObject* FindDescendant(engine::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (engine::Transform* child : root.transform.Children())
        if (engine::SceneObject* found = FindDescendant(child->Object(), name)) return found;
    return nullptr;
}

const engine::MeshRef& BoxMesh() {
    static const engine::MeshRef mesh = engine::Mesh::Box(engine::Vec3(1.0f));
    return mesh;
}

const engine::MeshRef& CylinderMesh() {
    static const engine::MeshRef mesh = engine::Mesh::Cylinder(0.5f, 1.0f, 14);
    return mesh;
}

const engine::MeshRef& SphereMesh() {
    static const engine::MeshRef mesh = engine::Mesh::Sphere(0.5f, 12, 8);
    return mesh;
}

const engine::MeshRef& CapsuleMesh() {
    static const engine::MeshRef mesh = engine::Mesh::Capsule(0.25f, 1.0f, 10);
    return mesh;
}

}  // namespace content
