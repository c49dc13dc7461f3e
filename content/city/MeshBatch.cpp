/*
 * Sorts placed meshes into batches by material, ground cell and shadow casting, appending each to
 * its batch's single mesh along with its transform. Parts gather through Add, which AddBox also
 * uses. Nothing reaches the scene until Emit turns the batches into child objects and empties the
 * map.
 */
#include "content/city/MeshBatch.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Renderer.h"

namespace content {

using engine::Mat4;
using engine::Vec3;

// Scale acts first, then yaw, then translation, so the size runs along the object's own axes and
// the position is neither scaled nor turned.
Mat4 Placement(Vec3 position, float yawDegrees, Vec3 scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    if (yawDegrees != 0.0f) m = m * glm::mat4_cast(engine::EulerDegrees(0.0f, yawDegrees, 0.0f));
    return glm::scale(m, scale);
}

int MeshBatch::MaterialOrder(const engine::Material* material) {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] == material) return static_cast<int>(i);
    materials_.push_back(material);
    return static_cast<int>(materials_.size()) - 1;
}

void MeshBatch::Add(const engine::MaterialRef& material, const engine::MeshRef& mesh, const Mat4& transform,
                    bool castShadows) {
    ENGINE_ASSERT(material != nullptr && mesh != nullptr, "a batched part needs a material and a mesh");
    const Vec3 at(transform[3]);
    // The transform's origin alone picks the cell, so a long part is not split. Floor keeps
    // negative coordinates apart: x = -10 gives cell -1, where a plain cast would give 0, the cell
    // of x = 10.
    const Key key{MaterialOrder(material.get()), static_cast<int>(std::floor(at.x / kCellSize)),
                  static_cast<int>(std::floor(at.z / kCellSize)), castShadows};
    Entry& e = batches_[key];
    // A null mesh marks an entry that the lookup has just created.
    if (!e.mesh) {
        e.material = material;
        e.mesh = std::make_shared<engine::Mesh>();
        e.mesh->name = material->name;
    }
    e.mesh->Append(*mesh, transform);
}

void MeshBatch::AddBox(const engine::MaterialRef& material, Vec3 centre, Vec3 size, float yaw, bool castShadows) {
    Add(material, UnitBox(), Placement(centre, yaw, size), castShadows);
}

void MeshBatch::Emit(engine::SceneObject& parent) {
    for (auto& [key, entry] : batches_) {
        engine::SceneObject& o = parent.CreateChild(entry.material->name + "_" + std::to_string(key.cellX) + "_" +
                                                    std::to_string(key.cellZ));
        o.AddComponent<engine::MeshFilter>(entry.mesh);
        o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = entry.material,
                                                              .castShadows = key.castShadows,
                                                              .receiveShadows = true,
                                                              .isStatic = true});
    }
    // A later Emit then makes objects only for parts added since; materials_ stays, so material
    // numbers hold.
    batches_.clear();
}

std::size_t MeshBatch::TriangleCount() const {
    std::size_t sum = 0;
    for (const auto& [key, entry] : batches_) sum += entry.mesh->TriangleCount();
    return sum;
}

const engine::MeshRef& MeshBatch::UnitBox() {
    static const engine::MeshRef box = engine::Mesh::Box(Vec3(1.0f));
    return box;
}

const engine::MeshRef& MeshBatch::UnitCylinder() {
    static const engine::MeshRef cylinder = engine::Mesh::Cylinder(0.5f, 1.0f, 10);
    return cylinder;
}

const engine::MeshRef& MeshBatch::UnitSphere() {
    static const engine::MeshRef sphere = engine::Mesh::Sphere(0.5f, 10, 7);
    return sphere;
}

}  // namespace content
