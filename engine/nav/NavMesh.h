#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavPath.h"

class dtNavMesh;

namespace engine {

class NavMeshSource;
class NavMeshAgent;
class NavMeshBake;

// How the navigation mesh is voxelised and how far queries look for it.
struct NavMeshSettings {
    // Horizontal voxel size, metres. The build costs about the same per voxel
    // whatever the tile size: 0.5 m builds a 1 km square city in under a second
    // on one core, 0.3 m takes about 2.5 times as long.
    float cellSize = 0.5f;
    float cellHeight = 0.2f;      // vertical voxel size, metres
    float agentRadius = 0.3f;     // walls and drops keep this clearance, metres
    float agentHeight = 2.0f;     // headroom an agent needs, metres
    float agentClimb = 0.4f;      // highest step an agent walks up, metres
    float maxSlopeDegrees = 45.0f;
    int tileCells = 128;          // voxels along a tile's side; a source change rebuilds the tiles it touches
    // Half size of the box in which path ends and agents look for the mesh, metres.
    Vec3 queryExtents{2.0f, 2.0f, 2.0f};
};

// The scene's navigation mesh: built in tiles from every active NavMeshSource,
// queried for points and paths. One per runtime: NavMesh::Current().
//
// Sources register themselves when they become active and leave when they stop
// being active. The mesh follows them at the end of the frame in which they
// changed, or at the first query before that: only the touched tiles when the
// change lies inside the built area, else a full build. So a scene gets its mesh
// in the frame it is loaded, without content calling anything, and a scene
// without sources costs nothing. Build() rebuilds everything at once.
class NavMesh : public RuntimeSystem {
public:
    static constexpr int kAllAreas = kAllNavAreas;

    explicit NavMesh(Runtime& runtime);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The current runtime's navigation mesh, made on first use.
    static NavMesh& Current();

    // Index of the area called `name` ("Walkable", "Not Walkable", "Jump", "Road"); -1 and an error line when unknown.
    static int AreaFromName(std::string_view name);
    // 1 shifted left by the index of `name`; 0 (matches nothing) and an error line when unknown.
    static int AreaMask(std::string_view name);

    // Replaces the build settings; false and an error line (keeping the old ones) when a value is out of range.
    bool SetSettings(const NavMeshSettings& settings);
    const NavMeshSettings& Settings() const;

    // Rebuilds the whole mesh now from every active source, re-reading their geometry.
    void Build();
    // As Build(), but takes `bake` (finishing it first) when the active sources make exactly
    // the geometry it was read from, with the same settings. True when the bake was taken.
    bool Adopt(NavMeshBake& bake);
    // Brings the mesh up to date with source changes now; queries do this on their own.
    void Update();

    // True when the mesh has no walkable polygon (after bringing it up to date).
    bool IsEmpty();
    // Tiles holding polygons (after bringing the mesh up to date).
    int TileCount();
    int SourceCount() const;
    // Grows by one every time the mesh changes; agents re-place themselves when it does.
    std::uint64_t Version() const;

    // The nearest mesh point within `maxDistance` metres of `point` on an area in `areaMask`, or nothing.
    std::optional<NavHit> SamplePosition(Vec3 point, float maxDistance, int areaMask);
    // The path from `from` to `to` over the areas in `areaMask`; no corners unless it reaches `to`.
    NavPath CalculatePath(Vec3 from, Vec3 to, int areaMask);
    // As above, into `path` (its storage is reused); true when the path is complete.
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path);

    // Brings the mesh up to date at the end of the frame.
    void OnFrameEnd() override;

    // The Detour mesh behind this one, for tools and benchmarks that compare with bare Detour; null when empty.
    const dtNavMesh* DetourMesh() const;

    struct Impl;

private:
    friend class NavMeshSource;
    friend class NavMeshAgent;
    friend class NavMeshBake;

    void AddSource(NavMeshSource& source);
    void RemoveSource(NavMeshSource& source);
    void RefreshSource(NavMeshSource& source);
    Impl& Internals() { return *impl_; }

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
