#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ride/GamePlayScript.h"

namespace {

// A fresh data folder for the runs, removed at the end.
class DataFolder {
public:
    DataFolder()
        : path_(std::filesystem::temp_directory_path() / ("pedicab-citybench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Everything from an empty runtime to a ride that has started in the day city: the city
// with its colliders and navigation mesh, the ride scene with its templates, the taxi.
void CityBuild(benchmark::State& state) {
    engine::Log::SetEcho(false);
    DataFolder data;
    std::size_t objects = 0;
    int tiles = 0, colliders = 0;
    for (auto _ : state) {
        auto runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataFolder = data.Path()});
        content::RegisterAll(*runtime);
        runtime->scenes.LoadNow("CityDay");
        int frames = 0;
        while (!(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()) && frames < 30) {
            runtime->Frame(1.0f / 60.0f);
            ++frames;
        }
        if (frames == 30) {
            state.SkipWithError("the ride never started");
            break;
        }
        state.PauseTiming();
        objects = runtime->AllObjects().size();
        tiles = engine::NavMesh::Current().TileCount();
        colliders = engine::PhysicsWorld::Current().ColliderCount();
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["navTiles"] = tiles;
    state.counters["colliders"] = colliders;
    if (objects == 0 || tiles == 0 || colliders == 0) state.SkipWithError("the city came out empty");
}
BENCHMARK(CityBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
