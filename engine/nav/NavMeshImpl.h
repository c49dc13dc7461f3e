#pragma once

// Internal to engine/nav: the state behind NavMesh, shared with the agents.
// Includes Detour, so only engine/nav sources include it.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavTileBuilder.h"

namespace engine {

namespace navdetail {

// A point as the navigation's log lines write it.
inline std::string Describe(Vec3 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buffer;
}

struct MeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

struct Box {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

// One registered source and the world-space copy of its geometry.
struct SourceEntry {
    NavMeshSource* source = nullptr;
    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    std::vector<LevelRect> rects;
    Box bounds;
    bool hasGeometry = false;
};

// Failures that are logged once until a query of the same kind succeeds.
enum Report : unsigned {
    kReportSampleInput = 1u << 0,
    kReportPathInput = 1u << 1,
    kReportNoMesh = 1u << 2,
    kReportStartOff = 1u << 3,
    kReportEndOff = 1u << 4,
    kReportUnreachable = 1u << 5,
    kReportTooLong = 1u << 6,
    kReportPathAll = kReportPathInput | kReportNoMesh | kReportStartOff | kReportEndOff | kReportUnreachable |
                     kReportTooLong,
};

constexpr int kMaxPathPolys = 4096;
constexpr int kMaxNodes = 65535;

}  // namespace navdetail

struct NavMesh::Impl {
    NavMeshSettings settings;
    std::vector<navdetail::SourceEntry> entries;

    // Pending changes: boxes of geometry that came or went, or a full rebuild.
    std::vector<navdetail::Box> dirty;
    bool fullRebuild = false;

    std::unique_ptr<dtNavMesh, navdetail::MeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, navdetail::QueryFree> query;
    navdetail::TileGrid grid;
    int tileCount = 0;
    int maxTilePolys = 0;  // polygons a tile may hold with the grid's tile count
    std::uint64_t version = 1;

    navdetail::TriangleSoup soup;
    std::vector<dtPolyRef> polys;
    std::vector<float> straight;
    std::vector<unsigned char> straightFlags;
    std::vector<dtPolyRef> straightRefs;
    unsigned reported = 0;

    bool Dirty() const { return fullRebuild || !dirty.empty(); }
    // Brings the mesh up to date with the sources when anything changed.
    void Sync() {
        if (Dirty()) Rebuild();
    }
    void Rebuild();
    void FullBuild();
    // Lays the grid over the sources' geometry and makes an empty mesh; false when there is nothing to build.
    bool PrepareFullBuild();
    void PartialBuild();
    void AssembleSoup();
    void Snapshot(navdetail::SourceEntry& entry);
    void MarkDirty(const navdetail::SourceEntry& entry);
    navdetail::SourceEntry* Find(const NavMeshSource& source);

    // Builds the listed tiles (all when `only` is empty) into the current mesh.
    void BuildTiles(const std::vector<char>* only);

    // The polygon nearest `pos` within the query extents, and the point on it; 0 when none.
    // Detour clamps the search box to each tile, so a point far above or below a tile
    // can come back with a polygon outside the box: those are turned away here.
    dtPolyRef Nearest(const Vec3& pos, const dtQueryFilter& filter, float* point) const;

    // A filter that lets the polygons of the areas in `areaMask` through, with the area costs.
    static dtQueryFilter Filter(int areaMask);
    // Logs `text` unless the same kind of failure was logged since the last success.
    void Fail(unsigned kind, const std::string& text);
    void Succeed(unsigned kinds) { reported &= ~kinds; }
};

}  // namespace engine
