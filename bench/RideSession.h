#pragma once

#include <filesystem>
#include <memory>
#include <sstream>

#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

namespace app {
class Autopilot;
}

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;  // the physics step

// The free ride in the day city, its traffic filled up, the taxi under way with the
// autopilot at the handlebars. Each benchmark makes its own, on a data folder of its own,
// so that every run starts from the same state and leaves nothing behind.
class RideSession {
public:
    RideSession();
    ~RideSession();
    RideSession(const RideSession&) = delete;
    RideSession& operator=(const RideSession&) = delete;

    engine::Runtime& Runtime() { return *runtime_; }
    bool Ready() const { return ready_; }
    // The autopilot's inputs for the coming frame.
    void Steer(float dt = kFrame);
    // Steers, then runs one frame.
    void Ride(float dt = kFrame);
    // The taxi's speed, metres per second; 0 without one.
    static float TaxiSpeed();
    // Active cars, bicycles and pedestrians of the traffic, and the physics bodies.
    void Count(benchmark::State& state) const;
    // Active traffic vehicles and pedestrians.
    static int TrafficAgents();

private:
    std::filesystem::path data_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::ostringstream log_;
    std::unique_ptr<app::Autopilot> pilot_;
    bool ready_ = false;
};

}  // namespace bench
