/*
 * Merges static renderers that share a grid cell, texture, transparency, layer and shadow
 * reception into single vertex and index buffers. Update matches its records to the renderer list,
 * hands moving renderers back to the caller, and marks a batch's key dirty when a member joins,
 * leaves or changes its look. Rebuild then remakes just the dirty batches from their current
 * members. Records hold the key they were batched under, which is how a change finds the batch it
 * has to leave.
 */
#include "engine/render/gl/StaticBatcher.h"

#include <cmath>
#include <cstddef>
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

// For changes Update cannot see, such as a moved static object: the look it compares holds no
// transform. The next Update gives every record a new key and the old batches are remade or
// dropped.
void StaticBatcher::Invalidate() {
    for (Record& r : records_) r.batched = false;
    for (auto& [key, batch] : batches_) dirty_.insert(key);
}

void StaticBatcher::Unbatch(Record& record) {
    if (!record.batched) return;
    record.batched = false;
    dirty_.insert(record.key);
}

// Update reads records_[i] beside renderers[i], so both must have the same order. A caller that
// reorders or swaps renderers has to pass a new version, as an equal count alone looks unchanged.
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
        // The copy brings along batched state, key and look, so a reordered list does not cause a
        // rebuild by itself.
        if (it != previous.end()) next[i] = records_[it->second];
        else next[i].renderer = renderers[i];
    }
    records_ = std::move(next);
}

// Appends to `dynamic` without clearing it, so the caller empties it between frames.
void StaticBatcher::Update(const std::vector<Renderer*>& renderers, std::uint64_t version, MeshCache& meshes,
                           std::vector<DynamicItem>& dynamic) {
    SyncRecords(renderers, version);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        Record& record = records_[i];
        const bool active = r->IsActiveAndEnabled();
        MeshFilter* filter = record.filter.Get();
        // The filter is remembered in the record, which saves a component search per frame; it is
        // looked for again only while there is none.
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
        const Material* material = r->DrawnMaterial();
        // Stands in for a missing material, so colour, emission and texture have values. The look
        // still stores the null material, so assigning one later counts as a change.
        static const Material kPlain{};
        const Material& m = material ? *material : kPlain;
        Look look{filter->mesh.get(), material, m.color, m.emission, m.texture, r->Object().Layer(), r->castShadows,
                  r->receiveShadows};
        if (record.batched && record.look == look) continue;
        // Marks the old key dirty before a new one overwrites it; otherwise the old batch would go
        // on drawing this renderer.
        Unbatch(record);
        // Left unbatched, the renderer is tried again on the next Update.
        if (!meshes.Drawable(filter->mesh)) continue;
        Vec3 localMin, localMax, worldMin, worldMax;
        filter->mesh->Bounds(localMin, localMax);
        TransformBounds(r->ObjectTransform().LocalToWorld(), localMin, localMax, worldMin, worldMax);
        const Vec3 centre = (worldMin + worldMax) * 0.5f;
        // Floor rather than truncation, so that a centre at -0.4 cells falls in cell -1 and does
        // not share cell 0 with 0.4. The key must be filled before the look is moved from.
        record.key = Key{glm::ivec3(glm::floor(centre / kCellSize)), look.texture, m.Transparent(),
                         look.layer, look.receiveShadows};
        record.look = std::move(look);
        record.batched = true;
        dirty_.insert(record.key);
    }
    if (!dirty_.empty()) Rebuild();
}

// Pointers to records are safe to hold here because records_ does not change during the rebuild.
void StaticBatcher::Rebuild() {
    std::map<Key, std::vector<const Record*>> members;
    for (const Record& record : records_)
        if (record.batched && dirty_.contains(record.key)) members[record.key].push_back(&record);
    std::vector<LitVertex> lit;
    std::vector<std::uint32_t> litIndices;
    std::string reason;
    for (const Key& key : dirty_) {
        auto found = batches_.find(key);
        if (found != batches_.end()) {
            Free(found->second);
            batches_.erase(found);
        }
        auto list = members.find(key);
        // A key with no members left ends here, with its old batch already freed.
        if (list == members.end()) continue;
        std::vector<BatchVertex> vertices;
        std::vector<std::uint32_t> casters, others;
        Batch batch;
        // Starts inside out, so the first renderer's bounds replace both ends.
        batch.boundsMin = Vec3(std::numeric_limits<float>::max());
        batch.boundsMax = Vec3(-std::numeric_limits<float>::max());
        for (const Record* record : list->second) {
            const Renderer* r = record->renderer.Get();
            const MeshFilter* filter = record->filter.Get();
            if (!r || !filter || !filter->mesh) continue;
            const Mat4 world = r->ObjectTransform().LocalToWorld();
            lit.clear();
            litIndices.clear();
            if (!AppendLitGeometry(*filter->mesh, world, lit, litIndices, reason)) continue;
            const auto base = static_cast<std::uint32_t>(vertices.size());
            const Vec3 glow(record->look.emission);
            for (const LitVertex& v : lit) vertices.push_back(BatchVertex{v.position, v.normal, v.uv, record->look.color, glow});
            std::vector<std::uint32_t>& into = record->look.castShadows ? casters : others;
            // Indices count from the start of each mesh, so they shift by the vertices already
            // merged: with 24 before it, index 3 becomes 27.
            for (std::uint32_t index : litIndices) into.push_back(base + index);
            Vec3 localMin, localMax, worldMin, worldMax;
            filter->mesh->Bounds(localMin, localMax);
            TransformBounds(world, localMin, localMax, worldMin, worldMax);
            batch.boundsMin = glm::min(batch.boundsMin, worldMin);
            batch.boundsMax = glm::max(batch.boundsMax, worldMax);
            ++batch.renderers;
        }
        // Skips the upload when no member yielded any indices, so no empty batch is stored.
        if (casters.empty() && others.empty()) continue;
        batch.texture = key.texture;
        batch.transparent = key.transparent;
        batch.layer = key.layer;
        batch.receiveShadows = key.receiveShadows;
        // Casters come first in the index buffer. With 36 caster indices and 12 others, a shadow
        // pass can draw the first 36 and a normal pass all 48, from one buffer.
        batch.casterIndexCount = static_cast<GLsizei>(casters.size());
        casters.insert(casters.end(), others.begin(), others.end());
        Upload(vertices, casters, batch);
        batches_.emplace(key, std::move(batch));
    }
    dirty_.clear();
}

void StaticBatcher::Upload(const std::vector<BatchVertex>& vertices, const std::vector<std::uint32_t>& indices,
                           Batch& batch) {
    glGenBuffers(1, &batch.vertexBuffer);
    glGenBuffers(1, &batch.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenVertexArrays(1, &batch.vertexArray);
    glBindVertexArray(batch.vertexArray);
    // The index buffer binding belongs to the vertex array, so it is made while that is bound, and
    // undone further down only after the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    const auto attribute = [](GLuint location, GLint components, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
    };
    // Locations 0 to 4 follow kLitVertex. Its matrix attributes, 5 to 11, get no array here, so a
    // draw reads the context's current values for them.
    attribute(0, 3, offsetof(BatchVertex, position));
    attribute(1, 3, offsetof(BatchVertex, normal));
    attribute(2, 2, offsetof(BatchVertex, uv));
    attribute(3, 4, offsetof(BatchVertex, color));
    attribute(4, 3, offsetof(BatchVertex, emission));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    batch.indexCount = static_cast<GLsizei>(indices.size());
}

}  // namespace engine::gl
