// One headless frame of the ride with its traffic live around the riding taxi, and the
// physics steps of such a frame alone on the same world, in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/TrafficManager.h"

namespace {

using packages::traffic::TrafficManager;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;  // the physics step

// The free ride in the day city, its traffic filled up, the taxi pedalling down its street.
// Made once and shared by both benchmarks, so that they measure the same world.
class Ride {
public:
    static Ride& Shared() {
        static Ride ride;
        return ride;
    }
    engine::Runtime& Runtime() { return *runtime_; }
    bool Ready() const { return ready_; }
    // The autopilot's inputs for the coming frame: it rides the taxi round the streets.
    void Steer() { pilot_->Step(kFrame); }

    // Active cars, bicycles and pedestrians the manager spawned.
    void Count(benchmark::State& state) const {
        TrafficManager* manager = TrafficManager::instance.Get();
        if (!manager) return;
        state.counters["cars"] = TrafficManager::ActiveCount(manager->SpawnedCars());
        state.counters["bicycles"] = TrafficManager::ActiveCount(manager->SpawnedBicycles());
        state.counters["pedestrians"] = TrafficManager::ActiveCount(manager->SpawnedPedestrians());
        state.counters["bodies"] = engine::PhysicsWorld::Current().BodyCount();
    }

private:
    Ride() : data_(std::filesystem::temp_directory_path() / ("pedicab-ridetraffic-" + std::to_string(::getpid()))) {
        engine::Log::SetEcho(false);
        runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataFolder = data_});
        content::RegisterAll(*runtime_);
        runtime_->scenes.LoadNow("CityDay");
        for (int i = 0; i < 60 && !(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()); ++i)
            runtime_->Frame(kFrame);
        TrafficManager* manager = TrafficManager::instance.Get();
        if (!manager || !game::SpawnHandler::Selected_Taxi) return;
        pilot_ = std::make_unique<app::Autopilot>(*runtime_, log_);
        for (int i = 0; i < 120; ++i) Ride1();  // up to speed, the signals on
        manager->FillNow();
        for (int i = 0; i < 60; ++i) Ride1();  // the new traffic under way
        ready_ = true;
    }
    void Ride1() {
        Steer();
        runtime_->Frame(kFrame);
    }
    ~Ride() {
        pilot_.reset();
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    std::filesystem::path data_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::ostringstream log_;
    std::unique_ptr<app::Autopilot> pilot_;
    bool ready_ = false;
};

void RideFrameEngine(benchmark::State& state) {
    Ride& ride = Ride::Shared();
    if (!ride.Ready()) {
        state.SkipWithError("the ride did not start");
        return;
    }
    float speed = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        ride.Steer();
        state.ResumeTiming();
        ride.Runtime().Frame(kFrame);
        if (auto* taxi = game::SpawnHandler::_carcontroller.Get()) speed += taxi->Speed();
    }
    ride.Count(state);
    state.counters["meanSpeed"] = speed / static_cast<float>(state.iterations());
}

// The world's physics steps alone, as many per iteration as the frames above take on
// average: no behaviour's frame or step calls, no animation, navigation or rendering. The
// step still delivers its trigger and contact events.
void RideFrameBare(benchmark::State& state) {
    Ride& ride = Ride::Shared();
    if (!ride.Ready()) {
        state.SkipWithError("the ride did not start");
        return;
    }
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    float due = 0.0f;
    std::int64_t steps = 0;
    for (auto _ : state) {
        due += kFrame;
        while (due >= kStep) {
            world.OnSimulate(kStep);
            due -= kStep;
            ++steps;
        }
    }
    ride.Count(state);
    state.counters["steps/frame"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

// Ten seconds of riding among the traffic.
BENCHMARK(RideFrameEngine)->Name("RideFrame/engine")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(RideFrameBare)->Name("RideFrame/bare")->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
