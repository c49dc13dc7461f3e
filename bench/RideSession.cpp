/*
 * Brings up a runtime with the city scene and lets the autopilot drive its taxi until the traffic
 * is filled and moving, so that a benchmark starts from a busy ride. Construction runs frames in
 * stages and marks the session ready only at the end. Steering and riding go through the pilot,
 * which is missing if setup stopped early, so callers check readiness first. Traffic and taxi
 * readings come from the game's global instances, not from the session.
 */
#include "bench/RideSession.h"

#include <atomic>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/TrafficManager.h"

namespace bench {

using packages::traffic::TrafficManager;

RideSession::RideSession() {
    // The process id keeps parallel runs apart, and the counter keeps sessions within one process
    // apart.
    static std::atomic<int> sessions{0};
    data_ = std::filesystem::temp_directory_path() /
            ("pedicab-ridebench-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions));
    engine::Log::SetEcho(false);
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.dataFolder = data_});
    content::RegisterAll(*runtime_);
    runtime_->scenes.LoadNow("CityDay");
    for (int i = 0; i < 60 && !(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()); ++i)
        runtime_->Frame(kFrame);
    TrafficManager* manager = TrafficManager::instance.Get();
    if (!manager || !game::SpawnHandler::Selected_Taxi) return;
    pilot_ = std::make_unique<app::Autopilot>(*runtime_, log_);
    for (int i = 0; i < 120; ++i) Ride();  // up to speed, the signals on
    manager->FillNow();
    for (int i = 0; i < 60; ++i) Ride();  // the new traffic under way
    ready_ = true;
}

RideSession::~RideSession() {
    // The pilot was built on the runtime, so it goes first; the folder goes last, once the runtime
    // is gone. A failed delete lands in ec instead of throwing from the destructor.
    pilot_.reset();
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

void RideSession::Steer(float dt) { pilot_->Step(dt); }

void RideSession::Ride(float dt) {
    Steer(dt);
    runtime_->Frame(dt);
}

float RideSession::TaxiSpeed() {
    auto* taxi = game::SpawnHandler::_carcontroller.Get();
    return taxi ? taxi->Speed() : 0.0f;
}

int RideSession::TrafficAgents() {
    TrafficManager* manager = TrafficManager::instance.Get();
    if (!manager) return 0;
    return TrafficManager::ActiveCount(manager->SpawnedCars()) + TrafficManager::ActiveCount(manager->SpawnedBicycles()) +
           TrafficManager::ActiveCount(manager->SpawnedPedestrians());
}

void RideSession::Count(benchmark::State& state) const {
    TrafficManager* manager = TrafficManager::instance.Get();
    if (!manager) return;
    state.counters["cars"] = TrafficManager::ActiveCount(manager->SpawnedCars());
    state.counters["bicycles"] = TrafficManager::ActiveCount(manager->SpawnedBicycles());
    state.counters["pedestrians"] = TrafficManager::ActiveCount(manager->SpawnedPedestrians());
    state.counters["bodies"] = engine::PhysicsWorld::Current().BodyCount();
}

}  // namespace bench
