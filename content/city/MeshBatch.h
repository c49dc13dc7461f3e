#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class SceneObject;
}

namespace content {

// Static scenery merged by material: many primitives become one mesh and one static renderer
// per material and 64-metre cell, so the renderer draws a street in a few calls and still
// culls cell by cell.
class MeshBatch {
public:
    // Adds `mesh` placed by `transform` (object to world) under `material`.
    void Add(const engine::MaterialRef& material, const engine::MeshRef& mesh, const engine::Mat4& transform,
             bool castShadows = true);
    // A box of `size` metres centred at `centre`, turned by `yaw` degrees about +Y.
    void AddBox(const engine::MaterialRef& material, engine::Vec3 centre, engine::Vec3 size, float yaw = 0.0f,
                bool castShadows = true);

    static constexpr float kCellSize = 64.0f;  // metres

    // One child of `parent` per material and cell, each with a mesh filter and a static renderer.
    void Emit(engine::SceneObject& parent);

    // Triangles waiting to be emitted.
    std::size_t TriangleCount() const;

    // Shared unit primitives.
    static const engine::MeshRef& UnitBox();
    static const engine::MeshRef& UnitCylinder();  // radius 0.5, height 1, upright
    static const engine::MeshRef& UnitSphere();    // radius 0.5

private:
    // Materials are ordered by first use, not by address, so that the batches (and the
    // objects made for them) come out in the same order on every run.
    struct Key {
        int material;
        int cellX, cellZ;
        bool castShadows;
        bool operator<(const Key& o) const {
            if (material != o.material) return material < o.material;
            if (cellX != o.cellX) return cellX < o.cellX;
            if (cellZ != o.cellZ) return cellZ < o.cellZ;
            return castShadows < o.castShadows;
        }
    };
    struct Entry {
        engine::MaterialRef material;
        std::shared_ptr<engine::Mesh> mesh;
    };
    int MaterialOrder(const engine::Material* material);
    std::map<Key, Entry> batches_;
    std::vector<const engine::Material*> materials_;
};

// Object-to-world matrix from a position, a yaw in degrees and a scale.
engine::Mat4 Placement(engine::Vec3 position, float yawDegrees = 0.0f, engine::Vec3 scale = engine::Vec3(1.0f));

}  // namespace content
