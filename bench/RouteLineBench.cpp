/*
 * Times engine frames while a route line is kept up across a square grid of roads. RouteCity makes
 * the roads, the vehicle and the target as scene objects, builds the navigation mesh from the
 * roads and runs a first frame. The benchmark then steps that runtime three frames per iteration
 * and reads the point count back through `line`.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "game/ride/DrawMapPath.h"

namespace {

using engine::Vec3;

constexpr float kCitySize = 1000.0f;  // metres along each side
constexpr int kRoads = 15;            // road strips each way
constexpr float kRoadWidth = 10.0f;

// A 1 km grid of roads, the route line on a vehicle at one corner and its target at the other.
struct RouteCity {
    engine::Runtime runtime;
    engine::LineRenderer* line = nullptr;

    RouteCity() {
        const float step = kCitySize / static_cast<float>(kRoads - 1);
        for (int i = 0; i < kRoads; ++i) {
            const float at = static_cast<float>(i) * step;
            for (bool northward : {true, false}) {
                engine::SceneObject& road = engine::SceneObject::Create("Road");
                road.transform.SetPosition(northward ? Vec3(at, 0, kCitySize / 2) : Vec3(kCitySize / 2, 0, at));
                // Each strip is 1010 m long and centred at 500, so it runs from -5 to 1005 and
                // covers the outer junctions to their full width.
                const float w = northward ? kRoadWidth : kCitySize + kRoadWidth;
                const float d = northward ? kCitySize + kRoadWidth : kRoadWidth;
                road.AddComponent<engine::NavMeshSource>(
                    engine::NavSourceDesc{.mesh = engine::Mesh::Plane(w, d), .area = engine::NavArea::Road});
            }
        }
        engine::SceneObject& vehicle = engine::SceneObject::Create("Vehicle");
        vehicle.transform.SetPosition(Vec3(0, 0, 0));
        line = &vehicle.AddComponent<engine::LineRenderer>();
        auto& route = vehicle.AddComponent<game::DrawMapPath>();
        route.line = line;
        engine::SceneObject& target = engine::SceneObject::Create("Target");
        // Three grid steps short of the corner: 1000 - 3 * 1000 / 14 is about 785.7, the centre of
        // strip 11, so the target lies on a road.
        target.transform.SetPosition(Vec3(kCitySize, 0, kCitySize - 3.0f * kCitySize / (kRoads - 1)));
        route.Target = target;
        engine::NavMesh::Current().Build();
        runtime.Frame(1.0f / 60.0f);
    }
};

// Three frames of a ride with the route line: one recomputation across the whole city.
void RouteLineThreeFrames(benchmark::State& state) {
    // Built once, outside the timed loop, so neither the mesh build nor the setup frame is
    // measured.
    RouteCity city;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) city.runtime.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(city.line->PositionCount());
    }
    const int corners = city.line->PositionCount();
    state.counters["corners"] = static_cast<double>(corners);
    if (corners < 2) state.SkipWithError("the route line was not drawn");
}
BENCHMARK(RouteLineThreeFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
