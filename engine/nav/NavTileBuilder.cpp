/*
 * Makes the Detour data of one grid tile from the pieces of the soup that reach it. The
 * constructor turns the settings, in metres and degrees, into Recast's voxel units once. Build
 * then runs Recast's stages in their order: voxels, filters, regions, contours, polygons, detail,
 * and last the packed Detour tile. Level rectangles skip triangle rasterising and are written as
 * voxel spans directly. A builder keeps scratch lists between calls, so it serves one Build at a
 * time.
 */
#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine::navdetail {
namespace {

// Recast reports its own failures through the context; they become our error lines.
class BuildContext : public rcContext {
public:
    // Logging must be on for doLog to be called at all; the timers are not used.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Warnings and progress messages are dropped. The length is passed on, so the text is
        // taken by count.
        if (category == RC_LOG_ERROR) Log::Error("nav", "build: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Whole voxels covering `metres`; the small bias keeps 0.3 / 0.3 from rounding up to 2.
int CeilCells(float metres, float cell) { return static_cast<int>(std::ceil(metres / cell - 1e-3f)); }
// The same bias the other way, so that a quotient landing just under a whole number still counts
// as that number.
int FloorCells(float metres, float cell) { return static_cast<int>(std::floor(metres / cell + 1e-3f)); }

// Voxels beyond the erosion radius that a tile reads past its edge, so seams match.
constexpr int kBorderPad = 3;

}  // namespace

// Detour allocates the tile data with its own allocator, so it has to be freed by the matching
// call.
void DetourFree::operator()(unsigned char* data) const { dtFree(data); }

// Recast keeps 0 for unwalkable, so area indices are stored one higher; Build takes the one off
// again before the data goes to Detour.
unsigned char RecastArea(NavArea area) {
    if (area == NavArea::NotWalkable) return RC_NULL_AREA;
    return static_cast<unsigned char>(NavAreaIndex(area) + 1);
}

struct TileBuilder::Impl {
    NavMeshSettings settings;
    TileGrid grid;
    rcConfig base{};
    BuildContext context;
    // Scratch for the triangles of the tile at hand, kept between builds to reuse the storage.
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    // The spans Recast's rasteriser would give a level rectangle, cell by cell.
    void AddRect(rcHeightfield& hf, const LevelRect& r, int mergeCells) {
        const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
        const float top = hf.bmax[1] - hf.bmin[1];
        const float y = r.y - hf.bmin[1];
        // A rectangle outside the tile's height range adds nothing.
        if (y < 0.0f || y > top) return;
        const int x0 = std::max(0, static_cast<int>(std::floor((r.minX - hf.bmin[0]) * ics)));
        // The last cell is the one before the far edge. With 0.5 m cells, a rectangle from 0.5 to
        // 1.5 covers cells 1 and 2, and does not spill into cell 3, which it only touches.
        const int x1 = std::min(hf.width - 1, static_cast<int>(std::ceil((r.maxX - hf.bmin[0]) * ics)) - 1);
        const int z0 = std::max(0, static_cast<int>(std::floor((r.minZ - hf.bmin[2]) * ics)));
        const int z1 = std::min(hf.height - 1, static_cast<int>(std::ceil((r.maxZ - hf.bmin[2]) * ics)) - 1);
        const int lo = rcClamp(static_cast<int>(std::floor(y * ich)), 0, RC_SPAN_MAX_HEIGHT);
        // A span is at least one voxel thick. With voxels of 0.25, a height of 0.5 gives 2 for
        // both floor and ceiling, and becomes the span 2 to 3.
        const int hi = rcClamp(static_cast<int>(std::ceil(y * ich)), lo + 1, RC_SPAN_MAX_HEIGHT);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                rcAddSpan(&context, hf, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi), r.area,
                          mergeCells);
    }
};

TileBuilder::TileBuilder(const NavMeshSettings& settings, const TileGrid& grid) : impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    impl_->grid = grid;
    rcConfig& c = impl_->base;
    std::memset(&c, 0, sizeof(c));
    c.cs = settings.cellSize;
    c.ch = settings.cellHeight;
    c.walkableSlopeAngle = settings.maxSlopeDegrees;
    // Each rounds to the strict side: more headroom, a lower step, a wider distance from walls.
    // With 0.2 m voxels a climb of 0.5 becomes 2 voxels, and a radius of 0.3 also becomes 2.
    c.walkableHeight = CeilCells(settings.agentHeight, c.ch);
    c.walkableClimb = FloorCells(settings.agentClimb, c.ch);
    c.walkableRadius = CeilCells(settings.agentRadius, c.cs);
    // 12 metres, given in voxels.
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    // Islands under 1 square metre are dropped, regions under 20 merged into their neighbours.
    const float cellArea = c.cs * c.cs;
    // Both limits are counts of cells: with 0.5 m cells they are 4 and 80.
    c.minRegionArea = static_cast<int>(std::ceil(1.0f / cellArea));
    c.mergeRegionArea = static_cast<int>(std::ceil(20.0f / cellArea));
    // Detour's own limit for a polygon; it refuses tiles made with more.
    c.maxVertsPerPoly = 6;
    c.tileSize = grid.tileCells;
    c.borderSize = c.walkableRadius + kBorderPad;
    // The border lies on both sides: 64 cells with a border of 5 make a field of 74.
    c.width = c.tileSize + 2 * c.borderSize;
    c.height = c.tileSize + 2 * c.borderSize;
    c.detailSampleDist = c.cs * 6.0f;
    c.detailSampleMaxError = c.ch;
}

TileBuilder::~TileBuilder() = default;

float TileBuilder::BorderMetres(const NavMeshSettings& settings) {
    return static_cast<float>(CeilCells(settings.agentRadius, settings.cellSize) + kBorderPad) * settings.cellSize;
}

// Returns null with `size` 0 when the tile has nothing to walk on or a stage fails. `pieceIds` are
// soup numbers, triangles first and rectangles after them.
TileData TileBuilder::Build(const TriangleSoup& soup, const int* pieceIds, int count, int x, int z, int& size) {
    size = 0;
    if (count == 0) return nullptr;
    Impl& m = *impl_;
    rcConfig cfg = m.base;
    rcContext* ctx = &m.context;

    // The tile's own square plus a border, so that erosion and regions match across tile seams.
    const float border = BorderMetres(m.settings);
    cfg.bmin[0] = m.grid.min.x + static_cast<float>(x) * m.grid.tileSize - border;
    // The height range is the whole grid's, so neighbouring tiles have their voxel layers at the
    // same heights.
    cfg.bmin[1] = m.grid.min.y;
    cfg.bmin[2] = m.grid.min.z + static_cast<float>(z) * m.grid.tileSize - border;
    cfg.bmax[0] = m.grid.min.x + static_cast<float>(x + 1) * m.grid.tileSize + border;
    cfg.bmax[1] = m.grid.max.y;
    cfg.bmax[2] = m.grid.min.z + static_cast<float>(z + 1) * m.grid.tileSize + border;

    m.tris.clear();
    m.areas.clear();
    const int triangleCount = soup.TriangleCount();
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    // Rectangles go into the heightfield at once, while triangles are gathered for a single call
    // below.
    for (int i = 0; i < count; ++i) {
        const int id = pieceIds[i];
        if (id < triangleCount) {
            const auto t = static_cast<std::size_t>(id);
            m.tris.insert(m.tris.end(), &soup.triangles[t * 3], &soup.triangles[t * 3] + 3);
            m.areas.push_back(soup.areas[t]);
        } else {
            m.AddRect(*solid, soup.rects[static_cast<std::size_t>(id - triangleCount)], cfg.walkableClimb);
        }
    }
    if (!m.areas.empty() &&
        !rcRasterizeTriangles(ctx, soup.vertices.data(), soup.VertexCount(), m.tris.data(), m.areas.data(),
                              static_cast<int>(m.areas.size()), *solid, cfg.walkableClimb))
        return nullptr;
    // This one makes some low spans walkable again, so it runs before the two filters that take
    // walkability away; after them it could undo their work.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The compact field holds all that is needed from here on, so the larger one is freed early.
    solid.reset();
    if (chf->spanCount == 0) return nullptr;
    // Keeps the agent's centre a radius away from walls and drops, so paths can treat the agent as
    // a point.
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *chf)) return nullptr;
    // Monotone regions: some 40% faster than watershed over a city, at the price of longer, thinner polygons.
    if (!rcBuildRegionsMonotone(ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    std::unique_ptr<rcContourSet, ContourFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
    if (cset->nconts == 0) return nullptr;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return nullptr;
    // Detour stores vertex indices in 16 bits and refuses this many; testing here gives the log
    // the reason.
    if (pmesh->nverts >= 0xffff) {
        Log::Error("nav", "build: tile " + std::to_string(x) + "," + std::to_string(z) + " has too many vertices");
        return nullptr;
    }

    // Detour areas are our area indices; a polygon's flags are the area bits it passes, so an area mask is an include mask.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the shift of RecastArea: index 2 was stored as 3 and becomes 2 again.
        const int index = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(index);
        pmesh->flags[i] = static_cast<unsigned short>(NavAreaPassMask(static_cast<NavArea>(index)));
    }

    // The params just point into pmesh and dmesh, so both must live until dtCreateNavMeshData
    // returns.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = m.settings.agentHeight;
    params.walkableRadius = m.settings.agentRadius;
    params.walkableClimb = m.settings.agentClimb;
    params.tileX = x;
    // Detour's tile y is the grid's row along z, the same pair BuildTiles uses to look up a tile.
    params.tileY = z;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own square, as
    // Detour needs to link neighbours.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::Error("nav", "build: tile " + std::to_string(x) + "," + std::to_string(z) + " could not be made");
        size = 0;
        return nullptr;
    }
    // From here the caller owns the data, until a mesh takes it over.
    return TileData(data);
}

}  // namespace engine::navdetail
