#include "engine/render/gl/StaticBatcher.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/MeshCache.h"

namespace engine::gl {

StaticBatcher::~StaticBatcher() {
    for (auto& [key, batch] : batches_) Free(batch);
}

void StaticBatcher::Free(Batch& batch) {
    if (batch.vertexArray) glDeleteVertexArrays(1, &batch.vertexArray);
    if (batch.vertexBuffer) glDeleteBuffers(1, &batch.vertexBuffer);
    if (batch.indexBuffer) glDeleteBuffers(1, &batch.indexBuffer);
    batch.vertexArray = batch.vertexBuffer = batch.indexBuffer = 0;
    batch.indexCount = 0;
}

void StaticBatcher::Invalidate() {
    for (Record& r : records_) r.batched = false;
    for (auto& [key, batch] : batches_) dirty_.insert(key);
}

void StaticBatcher::Unbatch(Record& record) {
    if (!record.batched) return;
    record.batched = false;
    dirty_.insert(record.key);
}

void StaticBatcher::SyncRecords(const std::vector<Renderer*>& renderers, std::uint64_t version) {
    if (version == version_ && records_.size() == renderers.size()) return;
    version_ = version;
    std::unordered_map<const Renderer*, std::size_t> previous;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (const Renderer* r = records_[i].renderer.Get()) previous.emplace(r, i);
        else if (records_[i].batched) dirty_.insert(records_[i].key);  // destroyed while batched
    }
    std::vector<Record> next(renderers.size());
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        auto it = previous.find(renderers[i]);
        if (it != previous.end()) next[i] = records_[it->second];
        else next[i].renderer = renderers[i];
    }
    records_ = std::move(next);
}

void StaticBatcher::Update(const std::vector<Renderer*>& renderers, std::uint64_t version, MeshCache& meshes,
                           std::vector<DynamicItem>& dynamic) {
    SyncRecords(renderers, version);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        Record& record = records_[i];
        const bool active = r->IsActiveAndEnabled();
        MeshFilter* filter = record.filter.Get();
        if (!filter && active) {
            filter = r->GetComponent<MeshFilter>();
            record.filter = filter;
        }
        if (!active || !filter || !filter->mesh) {
            Unbatch(record);
            continue;
        }
        if (!r->isStatic) {
            Unbatch(record);
            dynamic.push_back(DynamicItem{r, filter});
            continue;
        }
        const Mesh* mesh = filter->mesh.get();
        const Material* material = r->DrawnMaterial();
        const int layer = r->Object().Layer();
        const Key& k = record.key;
        if (record.batched && record.mesh == mesh && k.material == material && k.layer == layer &&
            k.castShadows == r->castShadows && k.receiveShadows == r->receiveShadows)
            continue;
        Unbatch(record);
        if (!meshes.Drawable(filter->mesh)) continue;
        Vec3 localMin, localMax, worldMin, worldMax;
        mesh->Bounds(localMin, localMax);
        TransformBounds(r->ObjectTransform().LocalToWorld(), localMin, localMax, worldMin, worldMax);
        const Vec3 centre = (worldMin + worldMax) * 0.5f;
        record.mesh = mesh;
        record.key = Key{glm::ivec3(glm::floor(centre / kCellSize)), material, layer, r->castShadows, r->receiveShadows};
        record.batched = true;
        dirty_.insert(record.key);
    }
    if (!dirty_.empty()) Rebuild();
}

void StaticBatcher::Rebuild() {
    std::map<Key, std::vector<const Record*>> members;
    for (const Record& record : records_)
        if (record.batched && dirty_.contains(record.key)) members[record.key].push_back(&record);
    for (const Key& key : dirty_) {
        auto found = batches_.find(key);
        auto list = members.find(key);
        if (list == members.end()) {
            if (found != batches_.end()) {
                Free(found->second);
                batches_.erase(found);
            }
            continue;
        }
        Batch& batch = batches_[key];
        Free(batch);
        std::vector<LitVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::string reason;
        batch.boundsMin = Vec3(std::numeric_limits<float>::max());
        batch.boundsMax = Vec3(-std::numeric_limits<float>::max());
        batch.renderers = 0;
        for (const Record* record : list->second) {
            const Renderer* r = record->renderer.Get();
            const MeshFilter* filter = record->filter.Get();
            if (!r || !filter || !filter->mesh) continue;
            const Mat4 world = r->ObjectTransform().LocalToWorld();
            if (!AppendLitGeometry(*filter->mesh, world, vertices, indices, reason)) continue;
            Vec3 localMin, localMax, worldMin, worldMax;
            filter->mesh->Bounds(localMin, localMax);
            TransformBounds(world, localMin, localMax, worldMin, worldMax);
            batch.boundsMin = glm::min(batch.boundsMin, worldMin);
            batch.boundsMax = glm::max(batch.boundsMax, worldMax);
            ++batch.renderers;
        }
        batch.material = key.material;
        batch.layer = key.layer;
        batch.castShadows = key.castShadows;
        batch.receiveShadows = key.receiveShadows;
        if (indices.empty()) {
            batches_.erase(key);
            continue;
        }
        UploadLitGeometry(vertices, indices, batch.vertexArray, batch.vertexBuffer, batch.indexBuffer,
                          batch.indexCount);
    }
    dirty_.clear();
}

}  // namespace engine::gl
