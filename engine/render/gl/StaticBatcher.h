#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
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

// A vertex of a static batch: the lit layout with its material's colour and glow.
struct BatchVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
    Vec3 emission;
};

// Static renderers merged into one vertex buffer per 64-metre cell, layer and texture, with
// each material's colour and glow baked into the vertices, so that a street of scenery in
// many paints costs one draw call and still culls by cell. Transparent materials and
// renderers that refuse shadows go to batches of their own; in a batch the triangles that
// cast shadows come first, so that the shadow pass draws a prefix of the same buffer.
// A batch is rebuilt when one of its renderers comes or goes, is switched on or off, or
// changes its mesh, its material or the material's colour, glow or texture, its layer or
// its shadow flags.
class StaticBatcher {
public:
    static constexpr float kCellSize = 64.0f;  // metres

    struct Batch {
        std::string texture;  // the members' texture by name; empty for none
        bool transparent = false;  // drawn blended, after the opaque ones
        int layer = 0;
        bool receiveShadows = true;
        Vec3 boundsMin{0.0f};  // world space
        Vec3 boundsMax{0.0f};
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;        // every triangle
        GLsizei casterIndexCount = 0;  // the first ones, which cast shadows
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
        std::string texture;
        bool transparent = false;
        int layer = 0;
        bool receiveShadows = true;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.cell.x, a.cell.y, a.cell.z, a.texture, a.transparent, a.layer, a.receiveShadows) <
                   std::tie(b.cell.x, b.cell.y, b.cell.z, b.texture, b.transparent, b.layer, b.receiveShadows);
        }
    };
    // What a batched renderer's triangles were baked from.
    struct Look {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Vec4 color{1.0f};
        Vec4 emission{0.0f};
        std::string texture;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        bool operator==(const Look&) const = default;
    };
    struct Record {
        Ref<Renderer> renderer;
        Ref<MeshFilter> filter;
        bool batched = false;
        Look look;
        Key key;
    };
    void SyncRecords(const std::vector<Renderer*>& renderers, std::uint64_t version);
    void Unbatch(Record& record);
    void Rebuild();
    static void Upload(const std::vector<BatchVertex>& vertices, const std::vector<std::uint32_t>& indices, Batch& batch);
    static void Free(Batch& batch);

    std::vector<Record> records_;
    std::uint64_t version_ = ~std::uint64_t{0};
    std::map<Key, Batch> batches_;
    std::set<Key> dirty_;
};

}  // namespace engine::gl
