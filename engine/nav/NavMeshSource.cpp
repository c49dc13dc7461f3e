/*
 * Ties a source component to the navigation mesh that was current when it was enabled. The mesh is
 * kept in registeredWith_, so changes and removal go to that same one even if Current() returns
 * another later. While it is null, the setters just store their value, which is read once the
 * source is registered.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/Assert.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"

namespace engine {

NavMeshSource::NavMeshSource(NavSourceDesc desc) : mesh_(std::move(desc.mesh)), area_(desc.area) {
    ENGINE_ASSERT(IsValidNavArea(area_), "navigation source area out of range");
}

NavMeshSource::~NavMeshSource() {
    // Covers a source destroyed while still registered, so the mesh keeps no pointer to it.
    if (registeredWith_) registeredWith_->RemoveSource(*this);
}

void NavMeshSource::SetArea(NavArea area) {
    ENGINE_ASSERT(IsValidNavArea(area), "navigation source area out of range");
    // An unchanged area does not cause the geometry to be read again.
    if (area == area_) return;
    area_ = area;
    Refresh();
}

void NavMeshSource::SetSourceMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    Refresh();
}

MeshRef NavMeshSource::EffectiveMesh() const {
    if (mesh_) return mesh_;
    if (const auto* filter = GetComponent<MeshFilter>()) return filter->mesh;
    return nullptr;
}

void NavMeshSource::Refresh() {
    if (registeredWith_) registeredWith_->RefreshSource(*this);
}

void NavMeshSource::OnEnable() {
    registeredWith_ = &NavMesh::Current();
    registeredWith_->AddSource(*this);
}

void NavMeshSource::OnDisable() {
    if (!registeredWith_) return;
    registeredWith_->RemoveSource(*this);
    registeredWith_ = nullptr;
}

}  // namespace engine
