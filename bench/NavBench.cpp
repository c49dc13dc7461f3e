/*
 * Measures two costs of navigation in a generated city: building the mesh, and finding a road path
 * from one corner to the opposite one. City registers roads, sidewalks and buildings as sources
 * and builds the mesh once in its constructor, so the path benchmarks can query at once, while the
 * build benchmark repeats the build over unchanged sources. The path is timed through the engine
 * and directly on Detour, over a mesh laid out the same way and between the same end points, so
 * that the two figures can be compared.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Mesh.h"

namespace {

using engine::NavArea;
using engine::Vec3;

constexpr float kCitySize = 1000.0f;  // metres along each side
constexpr int kBlocks = 14;           // blocks along each side
constexpr float kRoadWidth = 10.0f;
constexpr float kSidewalk = 4.0f;     // walkable ring around the buildings of a block
constexpr float kCurb = 0.15f;        // sidewalks stand this high above the road
// The edge roads cover 0 to 10 m and 990 to 1000 m, while the outer sidewalks begin at 5 and end
// at 995, so 3 and 997 lie on road alone. kTo is written out, so a new kCitySize has to move it
// too.
const Vec3 kFrom(3.0f, 0.0f, 3.0f);   // opposite corners of the city, on the road
const Vec3 kTo(997.0f, 0.0f, 997.0f);

// A small fixed-seed generator, so that every run lays out the same city.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus.
        state_ = state_ * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which vary better than the low ones and fit a float exactly.
        // The largest value is (2^24 - 1) / 2^24, so the result stays below 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

// The meshes passed in measure 1 m a side, so scale is directly the size in metres.
void Add(const char* name, const engine::MeshRef& mesh, Vec3 centre, Vec3 scale, NavArea area) {
    engine::SceneObject& o = engine::SceneObject::Create(name);
    o.transform.SetPosition(centre);
    o.transform.SetLocalScale(scale);
    o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.mesh = mesh, .area = area});
}

// A 1 km square city: a grid of road strips and, between them, raised sidewalk
// blocks carrying one to four buildings each (some blocks are open squares).
class City {
public:
    City() {
        engine::Log::SetEcho(false);
        runtime_ = std::make_unique<engine::Runtime>();
        const engine::MeshRef plane = engine::Mesh::Plane(1.0f, 1.0f);
        const engine::MeshRef box = engine::Mesh::Box(Vec3(1.0f));
        const float pitch = kCitySize / kBlocks;
        for (int i = 0; i <= kBlocks; ++i) {
            const float at = static_cast<float>(i) * pitch;
            // Moves the outermost roads inward by half their width, so they end at the city's
            // edge: the centre at 0 becomes 5 and the one at 1000 becomes 995.
            const float c = std::min(std::max(at, kRoadWidth * 0.5f), kCitySize - kRoadWidth * 0.5f);
            Add("RoadX", plane, Vec3(kCitySize * 0.5f, 0.0f, c), Vec3(kCitySize, 1.0f, kRoadWidth), NavArea::Road);
            Add("RoadZ", plane, Vec3(c, 0.0f, kCitySize * 0.5f), Vec3(kRoadWidth, 1.0f, kCitySize), NavArea::Road);
        }
        Lcg random(20240611u);
        // With 14 blocks the pitch is about 71.4 m, which leaves a block of 61.4 m and, inside its
        // sidewalk ring, 53.4 m for buildings.
        const float block = pitch - kRoadWidth;
        for (int bz = 0; bz < kBlocks; ++bz) {
            for (int bx = 0; bx < kBlocks; ++bx) {
                const Vec3 centre((static_cast<float>(bx) + 0.5f) * pitch, 0.0f, (static_cast<float>(bz) + 0.5f) * pitch);
                Add("Sidewalk", box, centre + Vec3(0.0f, kCurb * 0.5f, 0.0f), Vec3(block, kCurb, block),
                    NavArea::Walkable);
                // Every draw advances the one generator, so adding, dropping or reordering a draw
                // changes all the blocks after it, and timings from before and after no longer
                // describe the same city.
                if (random.Next() < 0.1f) continue;  // an open square
                // Next() stays below 1, so the cast gives 0 or 1 and split can't reach 3.
                const int split = 1 + static_cast<int>(random.Next() * 2.0f);  // 1 or 2 buildings per side
                const float inner = block - 2.0f * kSidewalk;
                const float cell = inner / static_cast<float>(split);
                for (int j = 0; j < split; ++j) {
                    for (int k = 0; k < split; ++k) {
                        // At most 95 % of the cell, so neighbouring buildings never touch.
                        const float w = cell * random.Range(0.7f, 0.95f), d = cell * random.Range(0.7f, 0.95f);
                        const float h = random.Range(8.0f, 40.0f);
                        // The height is that of the centre: a building 20 m high sits at 0.15 + 10
                        // = 10.15, its foot level with the sidewalk's top.
                        const Vec3 at(centre.x - inner * 0.5f + (static_cast<float>(j) + 0.5f) * cell,
                                      kCurb + h * 0.5f,
                                      centre.z - inner * 0.5f + (static_cast<float>(k) + 0.5f) * cell);
                        Add("Building", box, at, Vec3(w, h, d), NavArea::NotWalkable);
                    }
                }
            }
        }
        Nav().Build();
    }
    engine::NavMesh& Nav() { return runtime_->System<engine::NavMesh>(); }

private:
    std::unique_ptr<engine::Runtime> runtime_;
};

void NavMeshBuild(benchmark::State& state) {
    City city;  // each benchmark its own, gone when it ends
    engine::NavMesh& nav = city.Nav();
    for (auto _ : state) nav.Build();
    state.counters["tiles"] = nav.TileCount();
    state.counters["sources"] = nav.SourceCount();
    if (nav.TileCount() == 0) state.SkipWithError("no tiles were built");
}
BENCHMARK(NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void PathQueryEngine(benchmark::State& state) {
    City city;  // each benchmark its own, gone when it ends
    engine::NavMesh& nav = city.Nav();
    const int road = engine::NavMesh::AreaMask("Road");
    engine::NavPath path;
    for (auto _ : state) {
        nav.CalculatePath(kFrom, kTo, road, path);
        // Keeps the compiler from dropping a result that the loop itself doesn't use.
        benchmark::DoNotOptimize(path.corners.data());
    }
    if (!path.IsComplete()) state.SkipWithError("no path across the city");
    state.counters["corners"] = path.CornerCount();
}
BENCHMARK(PathQueryEngine)->Name("PathQuery/engine")->Unit(benchmark::kMicrosecond);

// The same query straight on Detour, over the same mesh.
void PathQueryBare(benchmark::State& state) {
    City city;  // each benchmark its own, gone when it ends
    engine::NavMesh& nav = city.Nav();
    const dtNavMesh* mesh = nav.DetourMesh();
    // Declared after city, so the query is freed before the mesh it refers to.
    std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    if (!mesh || dtStatusFailed(query->init(mesh, 65535))) {
        state.SkipWithError("no mesh");
        return;
    }
    dtQueryFilter filter;
    // Detour accepts a polygon if its flags share a bit with this mask, so only the road's bit is
    // let through.
    filter.setIncludeFlags(static_cast<unsigned short>(1u << engine::NavAreaIndex(NavArea::Road)));
    filter.setExcludeFlags(0);
    for (int i = 0; i < engine::kNavAreaCount; ++i)
        filter.setAreaCost(i, engine::kNavAreaCosts[static_cast<std::size_t>(i)]);
    // Half sizes: the nearest polygon is sought up to 2 m from the point along each axis.
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    constexpr int kMax = 4096;
    std::vector<dtPolyRef> polys(kMax), refs(kMax);
    // Three floats for each corner.
    std::vector<float> straight(kMax * 3);
    std::vector<unsigned char> flags(kMax);
    int corners = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(&kFrom.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&kTo.x, extents, &filter, &endRef, end);
        int count = 0;
        // Gives the chain of polygons from start to end; findStraightPath then pulls it tight into
        // the corner points, so it depends on the polys and count filled in here.
        query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count, kMax);
        query->findStraightPath(start, end, polys.data(), count, straight.data(), flags.data(), refs.data(), &corners,
                                kMax, 0);
        benchmark::DoNotOptimize(straight.data());
    }
    state.counters["corners"] = corners;
    // A straight path holds at least its start and its end, so fewer than two corners means there
    // is none.
    if (corners < 2) state.SkipWithError("no path across the city");
}
BENCHMARK(PathQueryBare)->Name("PathQuery/bare")->Unit(benchmark::kMicrosecond);

}  // namespace
