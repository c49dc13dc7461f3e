#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

class MeshCache;

// Static renderers merged into one vertex buffer per material, layer, shadow flags and
// 64-metre cell, so a street of scenery costs a few draw calls and still culls by cell.
// A batch is rebuilt when one of its renderers comes or goes, is switched on or off, or
// changes its mesh, material, layer or shadow flags.
class StaticBatcher {
public:
    static constexpr float kCellSize = 64.0f;  // metres

    struct Batch {
        const Material* material = nullptr;  // null draws in plain white
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        Vec3 boundsMin{0.0f};  // world space
        Vec3 boundsMax{0.0f};
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        int renderers = 0;
    };
    // An active renderer that is drawn on its own.
    struct DynamicItem {
        Renderer* renderer = nullptr;
        MeshFilter* filter = nullptr;
    };

    StaticBatcher() = default;
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    // Brings the batches up to date with every registered renderer (`version` tells when that
    // list changed) and lists the active, non-static ones that have a mesh in `dynamic`.
    void Update(const std::vector<Renderer*>& renderers, std::uint64_t version, MeshCache& meshes,
                std::vector<DynamicItem>& dynamic);
    // Rebuilds every batch from scratch on the next update (after static objects were moved).
    void Invalidate();

    template <typename F>
    void ForEachBatch(F&& f) const {
        for (const auto& [key, batch] : batches_) f(batch);
    }
    std::size_t BatchCount() const { return batches_.size(); }

private:
    struct Key {
        glm::ivec3 cell{0};
        const Material* material = nullptr;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.cell.x, a.cell.y, a.cell.z, a.material, a.layer, a.castShadows, a.receiveShadows) <
                   std::tie(b.cell.x, b.cell.y, b.cell.z, b.material, b.layer, b.castShadows, b.receiveShadows);
        }
    };
    struct Record {
        Ref<Renderer> renderer;
        Ref<MeshFilter> filter;
        const Mesh* mesh = nullptr;
        bool batched = false;
        Key key;
    };
    void SyncRecords(const std::vector<Renderer*>& renderers, std::uint64_t version);
    void Unbatch(Record& record);
    void Rebuild();
    static void Free(Batch& batch);

    std::vector<Record> records_;
    std::uint64_t version_ = ~std::uint64_t{0};
    std::map<Key, Batch> batches_;
    std::set<Key> dirty_;
};

}  // namespace engine::gl
