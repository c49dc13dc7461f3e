#pragma once

// Internal to engine/nav: the Recast side of building one tile.

#include <memory>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/nav/NavMesh.h"

namespace engine::navdetail {

// A level rectangle along the axes (a quad of two triangles, as floors, roads
// and box faces are made). Rasterised cell by cell without clipping, which is
// most of the build time saved on a city of primitives.
struct LevelRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float y = 0;
    unsigned char area = 0;
    friend bool operator==(const LevelRect&, const LevelRect&) = default;
};

// World-space geometry with a Recast area id per piece (0 blocks but is not walkable).
struct TriangleSoup {
    std::vector<float> vertices;       // x, y, z per vertex, metres
    std::vector<int> triangles;        // three vertex indices per triangle
    std::vector<unsigned char> areas;  // one per triangle
    std::vector<LevelRect> rects;

    int TriangleCount() const { return static_cast<int>(areas.size()); }
    int RectCount() const { return static_cast<int>(rects.size()); }
    // Triangles and rects, numbered triangles first.
    int PieceCount() const { return TriangleCount() + RectCount(); }
    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    void Clear() {
        vertices.clear();
        triangles.clear();
        areas.clear();
        rects.clear();
    }
};

// The square tiles laid over the geometry's bounds.
struct TileGrid {
    Vec3 min{0.0f};      // corner of tile (0, 0); y is the bottom of every tile
    Vec3 max{0.0f};      // y is the top of every tile
    float tileSize = 0;  // metres along a side
    int tileCells = 0;   // voxels along a side
    int width = 0;       // tiles along x
    int depth = 0;       // tiles along z

    int TileCount() const { return width * depth; }
};

struct DetourFree {
    void operator()(unsigned char* data) const;
};
using TileData = std::unique_ptr<unsigned char, DetourFree>;

// Recast area id of an area: 0 for "Not Walkable", else the index plus one so that
// a merge of touching surfaces keeps the higher index.
unsigned char RecastArea(NavArea area);

// Builds tiles of one grid with one set of settings; keeps its scratch memory between tiles.
class TileBuilder {
public:
    TileBuilder(const NavMeshSettings& settings, const TileGrid& grid);
    ~TileBuilder();
    TileBuilder(const TileBuilder&) = delete;
    TileBuilder& operator=(const TileBuilder&) = delete;

    // Extra margin around a tile whose geometry takes part in it, metres.
    static float BorderMetres(const NavMeshSettings& settings);
    // Detour data for tile (x, z) from the listed pieces (see PieceCount); null with size 0 when nothing there is walkable.
    TileData Build(const TriangleSoup& soup, const int* pieceIds, int count, int x, int z, int& size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::navdetail
