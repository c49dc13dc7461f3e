#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "content/Content.h"
#include "game/ride/SpawnHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/bike_physics/BicycleController.h"

namespace {

using packages::bike_physics::BicycleCamera;
using packages::bike_physics::BicycleController;

// A flat test ground with a block grid of static buildings, the cargo bicycle riding a
// wide circle among them and the chase camera behind it.
void BuildTestGround() {
    engine::SceneObject& ground = engine::SceneObject::Create("Ground");
    ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {1200.0f, 1.0f, 1200.0f}});
    for (int x = -10; x <= 10; ++x) {
        for (int z = -10; z <= 10; ++z) {
            if (std::abs(x) <= 1 && std::abs(z) <= 1) continue;  // the bicycle's yard
            engine::SceneObject& block = engine::SceneObject::Create("Block");
            block.transform.SetPosition({x * 40.0f, 6.0f, z * 40.0f});
            block.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {24.0f, 12.0f, 24.0f}});
        }
    }
}

void FreeRideFrameTestGround(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Runtime runtime;
    BuildTestGround();
    engine::SceneObject& bike = engine::SceneObject::Create("Taxi");
    bike.transform.SetPosition({0.0f, 0.1f, 0.0f});
    bike.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {1.1f, 0.9f, 2.1f}, .center = {0.0f, 0.95f, -0.1f}});
    BicycleController& controller = BicycleController::AddTo(bike);
    engine::SceneObject& cameraObject = engine::SceneObject::Create("BikeCamera");
    BicycleCamera& camera = cameraObject.AddComponent<BicycleCamera>();
    camera.SetTarget(bike);
    camera.readInput = false;
    camera.forwardInput = 1.0f;
    camera.steerInput = 0.4f;  // a circle of about 18 m radius, clear of the blocks
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 300; ++i) runtime.Frame(dt);  // up to cruising speed
    for (auto _ : state) runtime.Frame(dt);
    state.counters["speed"] = controller.Speed();
    state.counters["fuel"] = controller.fuelLevel;
    if (!(controller.Speed() > 0.5f)) state.SkipWithError("the bicycle stands still");
}

BENCHMARK(FreeRideFrameTestGround)->Unit(benchmark::kMicrosecond);

// One headless frame of the free ride in the day city while the taxi pedals along.
void FreeRideFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const auto data = std::filesystem::temp_directory_path() / ("pedicab-ridebench-" + std::to_string(::getpid()));
    {
        engine::Runtime runtime(engine::RuntimeOptions{.dataFolder = data});
        content::RegisterAll(runtime);
        runtime.scenes.LoadNow("CityDay");
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < 120; ++i) runtime.Frame(dt);  // the ride scene loads and starts
        runtime.input.SetVirtualAxis("Vertical", 1.0f);
        runtime.input.SetVirtualAxis("Horizontal", 0.1f);
        for (int i = 0; i < 180; ++i) runtime.Frame(dt);  // up to speed
        for (auto _ : state) runtime.Frame(dt);
        auto* taxi = game::SpawnHandler::_carcontroller.Get();
        state.counters["speed"] = taxi ? taxi->Speed() : 0.0f;
        if (!taxi || !(taxi->Speed() > 0.5f)) state.SkipWithError("the taxi stands still");
        state.counters["objects"] = static_cast<double>(runtime.AllObjects().size());
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

// Ten seconds of riding: long enough to measure, short enough that the taxi is still
// rolling down its street rather than resting against a wall.
BENCHMARK(FreeRideFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
