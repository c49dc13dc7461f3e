/*
 * Builds a navigation mesh ahead of time in an Impl of its own, then moves it into the live mesh.
 * The constructor copies the geometry and lays the grid, Step fills that grid from the first cell
 * on, and Adopt finishes what is left. Adopt reads the live sources again and takes the baked mesh
 * just when settings and geometry are equal; otherwise it builds from scratch.
 */
#include "engine/nav/NavMeshBake.h"

#include <algorithm>

#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

namespace {

bool SameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb && a.maxSlopeDegrees == b.maxSlopeDegrees &&
           a.tileCells == b.tileCells;
}

bool SameSoup(const navdetail::TriangleSoup& a, const navdetail::TriangleSoup& b) {
    return a.vertices == b.vertices && a.triangles == b.triangles && a.areas == b.areas && a.rects == b.rects;
}

}  // namespace

NavMeshBake::NavMeshBake(const std::vector<NavMeshSource*>& sources) : impl_(std::make_unique<NavMesh::Impl>()) {
    NavMesh::Impl& m = *impl_;
    // Set before the loop below, because Snapshot works the slope limit into each triangle's area
    // as it reads it.
    m.settings = NavMesh::Current().Settings();
    for (NavMeshSource* source : sources) {
        if (!source) continue;
        navdetail::SourceEntry& entry = m.entries.emplace_back();
        entry.source = source;
        m.Snapshot(entry);
        // Only the copy of the geometry is kept; the source may go before the bake does.
        entry.source = nullptr;
    }
    prepared_ = m.PrepareFullBuild();
}

NavMeshBake::~NavMeshBake() = default;

int NavMeshBake::TileCount() const { return prepared_ ? impl_->grid.TileCount() : 0; }

bool NavMeshBake::Step(int tiles) {
    if (Done()) return true;
    const int total = TileCount();
    // At least one tile a call, so a caller looping until Done() gets there. With 10 tiles and 8
    // done, Step(4) ends at 10.
    const int end = std::min(total, next_ + std::max(1, tiles));
    std::vector<char> only(static_cast<std::size_t>(total), 0);
    std::fill(only.begin() + next_, only.begin() + end, 1);
    impl_->BuildTiles(&only);
    next_ = end;
    return Done();
}

bool NavMesh::Adopt(NavMeshBake& bake) {
    Impl& m = *impl_;
    for (navdetail::SourceEntry& e : m.entries) m.Snapshot(e);
    m.AssembleSoup();
    Impl& b = *bake.impl_;
    // The soups are compared element by element, so order counts too: the same sources registered
    // in another order normally end in a full build.
    const bool same = bake.prepared_ && SameSettings(m.settings, b.settings) && SameSoup(m.soup, b.soup);
    m.dirty.clear();
    m.fullRebuild = false;
    if (!same) {
        m.FullBuild();
        return false;
    }
    while (!bake.Done()) bake.Step(bake.TileCount());
    // The query holds a plain pointer to its mesh, so the two move together; moving the owner
    // leaves the mesh at its address.
    m.mesh = std::move(b.mesh);
    m.query = std::move(b.query);
    m.grid = b.grid;
    m.tileCount = b.tileCount;
    m.maxTilePolys = b.maxTilePolys;
    ++m.version;
    // With this off the bake counts zero tiles and reads as done, so a second Adopt of it takes
    // the full build.
    bake.prepared_ = false;
    bake.next_ = 0;
    return true;
}

}  // namespace engine
