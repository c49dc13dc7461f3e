/*
 * Turns the registered sources into a tiled Detour mesh. Snapshot copies one source into world
 * space, AssembleSoup joins the copies, and BuildTiles hands each tile the pieces that can reach
 * it. Rebuild picks a full build, which lays a new grid and an empty mesh first, or a partial one,
 * which keeps the grid and replaces the tiles near the dirty boxes. These steps share the Impl's
 * soup, grid and mesh, so the soup must be assembled and the grid laid before BuildTiles runs.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourStatus.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavMeshSource.h"

// Building the mesh: reading the sources' geometry and making tiles of it.
namespace engine {

using navdetail::Box;
using navdetail::SourceEntry;

namespace {


// Detour addresses a polygon with 22 bits shared by tile and polygon index.
constexpr int kTileAndPolyBits = 22;
// At 14 tile bits (16384 tiles) 8 bits remain, which is 256 polygons a tile.
constexpr int kMaxTileBits = 14;

// Smallest number of bits that can index `count` things: 1 gives 0, 5 gives 3 and 8 gives 3.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

// The level axis-aligned rectangle two triangles make together, if they do.
std::optional<navdetail::LevelRect> AsLevelRect(const SourceEntry& e, std::size_t t) {
    // Reads triangles t and t + 1, so the caller makes sure that t + 1 exists.
    const int* a = &e.triangles[t * 3];
    const int* b = &e.triangles[t * 3 + 3];
    int corners[4];
    int n = 0;
    for (const int* tri : {a, b})
        for (int k = 0; k < 3; ++k)
            if (std::find(corners, corners + n, tri[k]) == corners + n) {
                // A fifth distinct index means the triangles share fewer than two corners. Corners
                // are told apart by index, not by position, so a pair that repeats its vertices
                // under other indices stays two triangles.
                if (n == 4) return std::nullopt;
                corners[n++] = tri[k];
            }
    if (n != 4) return std::nullopt;
    const auto at = [&](int i) { return &e.vertices[static_cast<std::size_t>(i) * 3]; };
    const float y = at(corners[0])[1];
    float minX = at(corners[0])[0], maxX = minX, minZ = at(corners[0])[2], maxZ = minZ;
    for (int c : corners) {
        // Exact comparison is enough here: a pair that misses by rounding is still rasterised, as
        // ordinary triangles.
        if (at(c)[1] != y) return std::nullopt;
        minX = std::min(minX, at(c)[0]);
        maxX = std::max(maxX, at(c)[0]);
        minZ = std::min(minZ, at(c)[2]);
        maxZ = std::max(maxZ, at(c)[2]);
    }
    // Rejects a rectangle with no width or no depth.
    if (!(minX < maxX && minZ < maxZ)) return std::nullopt;
    // Each corner of the box once, and the shared edge a diagonal: the two triangles tile the rectangle.
    int slotOf[4];
    bool seen[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i) {
        const float* v = at(corners[i]);
        if ((v[0] != minX && v[0] != maxX) || (v[2] != minZ && v[2] != maxZ)) return std::nullopt;
        // Bit 0 is the max x side and bit 1 the max z side, so the corners are 0 to 3 and opposite
        // corners differ in both bits.
        const int slot = (v[0] == maxX ? 1 : 0) + (v[2] == maxZ ? 2 : 0);
        if (seen[slot]) return std::nullopt;
        seen[slot] = true;
        slotOf[i] = slot;
    }
    int shared[2];
    int sharedCount = 0;
    // Collects the two corners that both triangles use. Slots 0 and 3, or 1 and 2, give 3 under
    // xor and are a diagonal; 0 and 1 give 1, an outer edge, which would mean the triangles
    // overlap.
    for (int i = 0; i < 4; ++i) {
        const int c = corners[i];
        if (std::find(a, a + 3, c) != a + 3 && std::find(b, b + 3, c) != b + 3) {
            if (sharedCount == 2) return std::nullopt;
            shared[sharedCount++] = slotOf[i];
        }
    }
    if (sharedCount != 2 || (shared[0] ^ shared[1]) != 3) return std::nullopt;
    // Same winding on both halves, so they face the same way.
    const auto side = [&](const int* tri) {
        // Twice the signed area in the xz plane: the sign tells the winding, and zero means the
        // triangle has collapsed to a line.
        const float* p = at(tri[0]);
        const float* q = at(tri[1]);
        const float* r = at(tri[2]);
        return (q[0] - p[0]) * (r[2] - p[2]) - (q[2] - p[2]) * (r[0] - p[0]);
    };
    if (side(a) == 0.0f || side(b) == 0.0f || (side(a) > 0.0f) != (side(b) > 0.0f)) return std::nullopt;
    // The area is a placeholder that ExtractLevelRects fills in.
    return navdetail::LevelRect{minX, minZ, maxX, maxZ, y, 0};
}

// Moves the triangle pairs that form level rectangles (floors, box tops and bottoms) into rects.
void ExtractLevelRects(SourceEntry& e) {
    // There is one area per triangle, so this is also the triangle count.
    const std::size_t count = e.areas.size();
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    triangles.reserve(e.triangles.size());
    areas.reserve(count);
    std::size_t t = 0;
    while (t < count) {
        // Just neighbours in the list are tried, and they must carry the same area because a
        // rectangle holds a single one.
        if (t + 1 < count && e.areas[t] == e.areas[t + 1]) {
            if (auto rect = AsLevelRect(e, t)) {
                rect->area = e.areas[t];
                e.rects.push_back(*rect);
                t += 2;
                continue;
            }
        }
        // Moves on by one triangle, not two, so when 0 and 1 do not pair, 1 and 2 are still tried.
        triangles.insert(triangles.end(), &e.triangles[t * 3], &e.triangles[t * 3] + 3);
        areas.push_back(e.areas[t]);
        ++t;
    }
    // The vertices stay as they are: the remaining indices point into them, and PrepareFullBuild
    // takes the mesh bounds from them, rectangle corners included.
    e.triangles.swap(triangles);
    e.areas.swap(areas);
}
}  // namespace

// Linear search by address. The pointer returned lies inside `entries`, so it holds until that
// vector grows or shrinks.
SourceEntry* NavMesh::Impl::Find(const NavMeshSource& source) {
    for (SourceEntry& e : entries)
        if (e.source == &source) return &e;
    return nullptr;
}

// Reads a source afresh into its entry, which must have its `source` set. Input that fails a check
// is logged and leaves the entry without geometry, and the later steps pass over such entries. The
// slope limit is applied here, so new slope settings take effect after another Snapshot. Nothing
// is marked dirty; that is up to the caller.
void NavMesh::Impl::Snapshot(SourceEntry& entry) {
    entry.vertices.clear();
    entry.triangles.clear();
    entry.areas.clear();
    entry.rects.clear();
    entry.hasGeometry = false;
    const NavMeshSource& source = *entry.source;
    const MeshRef geometry = source.EffectiveMesh();
    const std::string name = source.Object().Path();
    if (!geometry) {
        Log::Error("nav", "source \"" + name + "\" has no mesh; skipped");
        return;
    }
    const std::string meshName = "\"" + name + "\" (mesh \"" + geometry->name + "\")";
    if (geometry->indices.size() < 3 || geometry->vertices.empty()) {
        Log::Error("nav", "source " + meshName + " has no triangles; skipped");
        return;
    }
    if (geometry->indices.size() % 3 != 0) {
        Log::Error("nav", "source " + meshName + " has an index count that is not a multiple of 3; skipped");
        return;
    }
    // Checked before anything is copied, because the triangle loop below uses these indices on the
    // vertex copy without a test.
    for (std::uint32_t index : geometry->indices) {
        if (index >= geometry->vertices.size()) {
            Log::Error("nav", "source " + meshName + " has an index past its vertices; skipped");
            return;
        }
    }

    // The transform is read once, here; moving the object later changes nothing until the next
    // Snapshot.
    const Mat4 world = source.ObjectTransform().LocalToWorld();
    // A mirroring transform flips the winding, and Recast reads up-facing from the winding.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    entry.vertices.reserve(geometry->vertices.size() * 3);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (Vec3 v : geometry->vertices) {
        const Vec3 w(world * Vec4(v, 1.0f));
        if (!IsFinite(w)) {
            Log::Error("nav", "source " + meshName + " has a vertex that is not a finite number; skipped");
            // Drops the vertices copied before the bad one; the other lists are still empty at
            // this point.
            entry.vertices.clear();
            return;
        }
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        entry.vertices.insert(entry.vertices.end(), {w.x, w.y, w.z});
    }

    // A unit normal's y is the cosine of the triangle's tilt, so it can be compared with this
    // directly. A limit of 45 degrees gives 0.707: a 30 degree slope has 0.866 and passes, a 60
    // degree one has 0.5 and does not.
    const float minUp = std::cos(glm::radians(settings.maxSlopeDegrees));
    const unsigned char area = navdetail::RecastArea(source.Area());
    const std::size_t triangleCount = geometry->indices.size() / 3;
    entry.triangles.reserve(geometry->indices.size());
    entry.areas.reserve(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        int a = static_cast<int>(geometry->indices[t * 3]);
        int b = static_cast<int>(geometry->indices[t * 3 + 1]);
        int c = static_cast<int>(geometry->indices[t * 3 + 2]);
        // Swapping two corners turns the winding back, so floors of a mirrored object still face
        // up.
        if (mirrored) std::swap(b, c);
        entry.triangles.insert(entry.triangles.end(), {a, b, c});
        const auto at = [&](int i) {
            const auto k = static_cast<std::size_t>(i) * 3;
            return Vec3(entry.vertices[k], entry.vertices[k + 1], entry.vertices[k + 2]);
        };
        // The length is kept apart from the normal so that a zero-area triangle is caught before
        // the division.
        const Vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
        const float len = glm::length(n);
        // Too steep or degenerate: it still blocks, but nobody walks on it.
        const bool walkable = len > 0.0f && n.y / len > minUp;
        entry.areas.push_back(walkable ? area : static_cast<unsigned char>(0));
    }
    // Comes after the areas are settled, since pairs are matched on them.
    ExtractLevelRects(entry);
    entry.bounds = Box{lo, hi};
    entry.hasGeometry = true;
}

// The bounds may be left from an earlier reading when the entry has no geometry, so they are used
// just when it has some.
void NavMesh::Impl::MarkDirty(const SourceEntry& entry) {
    if (entry.hasGeometry) dirty.push_back(entry.bounds);
}

// Joins the entries in their order into one soup. Indices are shifted by the vertices already
// there: after a source of 8 vertices, index 2 of the next one becomes 10. Rectangles carry their
// own coordinates and need no shift.
void NavMesh::Impl::AssembleSoup() {
    soup.Clear();
    for (const SourceEntry& e : entries) {
        if (!e.hasGeometry) continue;
        const int base = soup.VertexCount();
        soup.vertices.insert(soup.vertices.end(), e.vertices.begin(), e.vertices.end());
        for (int i : e.triangles) soup.triangles.push_back(base + i);
        soup.areas.insert(soup.areas.end(), e.areas.begin(), e.areas.end());
        soup.rects.insert(soup.rects.end(), e.rects.begin(), e.rects.end());
    }
}

void NavMesh::Impl::Rebuild() {
    // Without a mesh there is no grid to keep, as at the first build or after one that found no
    // geometry.
    bool full = fullRebuild || !mesh;
    // Geometry inside the tiles' box is rasterised as in a full build; beyond it, the box must grow.
    for (const Box& b : dirty) {
        if (full) break;
        // The far edge comes from whole tiles, which can reach past the geometry the grid was
        // fitted to. Two tiles of 16 m over 20 m of floor leave 12 m where new geometry still
        // fits.
        const Vec3 gridMax(grid.min.x + static_cast<float>(grid.width) * grid.tileSize, grid.max.y,
                           grid.min.z + static_cast<float>(grid.depth) * grid.tileSize);
        full = b.min.x < grid.min.x || b.min.z < grid.min.z || b.min.y < grid.min.y || b.max.x > gridMax.x ||
               b.max.z > gridMax.z || b.max.y > gridMax.y;
    }
    if (full) FullBuild();
    else PartialBuild();
    // Cleared after either build, since PartialBuild reads the boxes.
    dirty.clear();
    fullRebuild = false;
}

void NavMesh::Impl::FullBuild() {
    if (PrepareFullBuild()) BuildTiles(nullptr);
}

// Assembles the soup, fits the grid to it and leaves an empty mesh with its query. On false both
// are null, and BuildTiles must not be called.
bool NavMesh::Impl::PrepareFullBuild() {
    AssembleSoup();
    // The query goes before the mesh it points to.
    query.reset();
    mesh.reset();
    tileCount = 0;
    // Raised even when nothing can be built, because losing the old mesh is a change as well.
    ++version;
    if (soup.PieceCount() == 0) return false;

    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < soup.vertices.size(); i += 3) {
        const Vec3 v(soup.vertices[i], soup.vertices[i + 1], soup.vertices[i + 2]);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Recast puts a surface on the top of its voxel; with the lowest floor just under a
    // voxel's top it comes out within a millimetre of where it is, not up to a voxel above.
    grid.min = Vec3(lo.x, lo.y - settings.cellHeight + 1e-3f, lo.z);
    // Room for one agent above the highest vertex. Rebuild also lets later geometry use this
    // height without a new grid.
    grid.max = Vec3(hi.x, hi.y + settings.agentHeight, hi.z);
    int tileCells = settings.tileCells;
    int tileBits = 0;
    for (;;) {
        grid.tileCells = tileCells;
        grid.tileSize = static_cast<float>(tileCells) * settings.cellSize;
        // A single upright wall can have no extent along one axis, and still needs one tile there.
        grid.width = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / grid.tileSize)));
        grid.depth = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / grid.tileSize)));
        tileBits = BitsFor(grid.TileCount());
        if (tileBits <= kMaxTileBits) break;
        // Twice the tile side gives about a quarter of the tiles: 200 by 100 is 20000 and needs 15
        // bits, 100 by 50 is 5000 and fits in 13.
        tileCells *= 2;
    }
    if (tileCells != settings.tileCells)
        Log::Error("nav", "the geometry spans too many tiles of " + std::to_string(settings.tileCells) +
                              " cells; using " + std::to_string(tileCells) + " cells");

    dtNavMeshParams params{};
    dtVcopy(params.orig, &grid.min.x);
    params.tileWidth = grid.tileSize;
    params.tileHeight = grid.tileSize;
    params.maxTiles = 1 << tileBits;
    // Whatever the tile index leaves goes to polygons: 5 tiles take 3 bits, so each may hold 2 to
    // the 19th. BuildTiles checks tiles against this limit.
    params.maxPolys = 1 << (kTileAndPolyBits - tileBits);
    maxTilePolys = params.maxPolys;
    mesh.reset(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Error("nav", "the navigation mesh could not be set up");
        mesh.reset();
        return false;
    }
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), navdetail::kMaxNodes))) {
        Log::Error("nav", "the navigation query could not be set up");
        query.reset();
        // A mesh without a query is not kept, so the two are either both there or both null.
        mesh.reset();
        return false;
    }
    return true;
}

// Replaces the tiles the dirty boxes touch. It needs the mesh and grid of an earlier build, which
// Rebuild makes sure of. The soup is assembled from all the entries, because a replaced tile also
// holds geometry that did not change.
void NavMesh::Impl::PartialBuild() {
    AssembleSoup();
    const float border = navdetail::TileBuilder::BorderMetres(settings);
    std::vector<char> only(static_cast<std::size_t>(grid.TileCount()), 0);
    int marked = 0;
    for (const Box& b : dirty) {
        // A tile reads geometry up to `border` past its edge, so the box is widened by as much.
        // With 16 m tiles, a 1 m border and the grid at 0, a box starting at 16.5 also marks tile
        // 0, which reads as far as 17.
        const int x0 = std::clamp(static_cast<int>(std::floor((b.min.x - border - grid.min.x) / grid.tileSize)), 0,
                                  grid.width - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((b.max.x + border - grid.min.x) / grid.tileSize)), 0,
                                  grid.width - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((b.min.z - border - grid.min.z) / grid.tileSize)), 0,
                                  grid.depth - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((b.max.z + border - grid.min.z) / grid.tileSize)), 0,
                                  grid.depth - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                char& m = only[static_cast<std::size_t>(z * grid.width + x)];
                // Boxes may overlap, so a tile is counted just the first time.
                if (!m) ++marked;
                m = 1;
            }
    }
    // A change over most of the mesh is cheaper as a fresh build with fitted bounds.
    if (marked * 2 > grid.TileCount()) {
        // Of 10 tiles, 5 marked are still done in part and 6 lead here. FullBuild raises the
        // version itself, which is why the partial way does so after this point.
        FullBuild();
        return;
    }
    ++version;
    BuildTiles(&only);
}

// Builds the wanted tiles from the current soup into the current mesh, both of which must be
// ready. `only` holds one flag per grid cell, row by row along x; null means every cell. A tile
// that fails is left out and the rest go on.
void NavMesh::Impl::BuildTiles(const std::vector<char>* only) {
    navdetail::TileBuilder builder(settings, grid);
    const float border = navdetail::TileBuilder::BorderMetres(settings);
    const int tiles = grid.TileCount();
    const auto wanted = [&](int index) { return !only || (*only)[static_cast<std::size_t>(index)]; };

    // Triangles per tile, as offsets into one list: count, then fill.
    std::vector<int> start(static_cast<std::size_t>(tiles) + 1, 0);
    const int triangleCount = soup.TriangleCount();
    const int pieceCount = soup.PieceCount();
    // Calls `use` for each wanted tile a piece can reach, by its box in x and z plus the border.
    // Piece numbers run over the triangles first and the rectangles after them, and
    // TileBuilder::Build tells them apart the same way. Both passes below go through here, so the
    // counts always match what is filled in.
    const auto visit = [&](auto&& use) {
        for (int t = 0; t < pieceCount; ++t) {
            float minX, maxX, minZ, maxZ;
            if (t < triangleCount) {
                minX = minZ = std::numeric_limits<float>::max();
                maxX = maxZ = -minX;
                for (int k = 0; k < 3; ++k) {
                    const auto vi = static_cast<std::size_t>(soup.triangles[static_cast<std::size_t>(t) * 3 + k]);
                    const float* v = &soup.vertices[vi * 3];
                    minX = std::min(minX, v[0]);
                    maxX = std::max(maxX, v[0]);
                    minZ = std::min(minZ, v[2]);
                    maxZ = std::max(maxZ, v[2]);
                }
            } else {
                const navdetail::LevelRect& r = soup.rects[static_cast<std::size_t>(t - triangleCount)];
                minX = r.minX;
                maxX = r.maxX;
                minZ = r.minZ;
                maxZ = r.maxZ;
            }
            // Limited on one side each, not clamped: a piece wholly off the grid gets an empty
            // range instead of landing in an edge tile.
            const int x0 = std::max(0, static_cast<int>(std::floor((minX - border - grid.min.x) / grid.tileSize)));
            const int x1 =
                std::min(grid.width - 1, static_cast<int>(std::floor((maxX + border - grid.min.x) / grid.tileSize)));
            const int z0 = std::max(0, static_cast<int>(std::floor((minZ - border - grid.min.z) / grid.tileSize)));
            const int z1 =
                std::min(grid.depth - 1, static_cast<int>(std::floor((maxZ + border - grid.min.z) / grid.tileSize)));
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    if (const int index = z * grid.width + x; wanted(index)) use(index, t);
        }
    };
    visit([&](int index, int) { ++start[static_cast<std::size_t>(index) + 1]; });
    // Running sums turn counts into offsets. Counts of 2, 0 and 3 give 0, 2, 2, 5, so tile 2 owns
    // entries 2 to 4.
    for (int i = 0; i < tiles; ++i) start[static_cast<std::size_t>(i) + 1] += start[static_cast<std::size_t>(i)];
    std::vector<int> ids(static_cast<std::size_t>(start.back()));
    // A moving write position per tile; `start` itself must stay intact for the ranges read below.
    std::vector<int> fill(start.begin(), start.end() - 1);
    visit([&](int index, int t) { ids[static_cast<std::size_t>(fill[static_cast<std::size_t>(index)]++)] = t; });

    for (int z = 0; z < grid.depth; ++z) {
        for (int x = 0; x < grid.width; ++x) {
            const int index = z * grid.width + x;
            if (!wanted(index)) continue;
            if (only) {
                // The old tile goes first, even if no new one follows, so that a cell whose
                // geometry is gone ends up empty.
                if (const dtTileRef old = mesh->getTileRefAt(x, z, 0)) {
                    // Tiles are added with DT_TILE_FREE_DATA, so the mesh frees the data and there
                    // is none to take back.
                    mesh->removeTile(old, nullptr, nullptr);
                    --tileCount;
                }
            }
            const int first = start[static_cast<std::size_t>(index)];
            const int count = start[static_cast<std::size_t>(index) + 1] - first;
            int size = 0;
            navdetail::TileData data = builder.Build(soup, ids.data() + first, count, x, z, size);
            // Null leaves the cell without a tile, as where no piece reaches it.
            if (!data) continue;
            // More polygons than the handle bits can address would alias other polygons.
            if (reinterpret_cast<const dtMeshHeader*>(data.get())->polyCount > maxTilePolys) {
                Log::Error("nav", "tile " + std::to_string(x) + "," + std::to_string(z) + " has more than " +
                                      std::to_string(maxTilePolys) + " polygons; left out");
                continue;
            }
            // The mesh takes the data over just when this succeeds. On failure `data` still owns
            // it and frees it.
            if (dtStatusFailed(mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, nullptr))) {
                Log::Error("nav", "tile " + std::to_string(x) + "," + std::to_string(z) + " could not be added");
                continue;
            }
            data.release();  // the mesh owns it now
            ++tileCount;
        }
    }
}

}  // namespace engine
