// What the ride costs beyond its frame: the autopilot's pace in game seconds per wall
// second, a traffic agent's share of a frame, and the UI's canvas work in a window frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/RideSession.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficVehicle.h"

namespace {

using bench::kFrame;
using bench::RideSession;
using engine::SceneObject;
using engine::Vec3;

// Thirty game seconds of the autopilot's ride, timed on the wall clock.
void AutopilotRide(benchmark::State& state) {
    constexpr int kFrames = 1800;
    RideSession ride;
    if (!ride.Ready()) return state.SkipWithError("the ride did not start");
    double wallSeconds = 0.0;
    float speed = 0.0f;
    for (auto _ : state) {
        // Unlike in RideFrame/engine, the steering is timed along with the frames. 1800 frames of
        // 1/60 s make 30 game seconds; done in 1.5 wall seconds, they would give a pace of 20.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            ride.Ride();
            speed += RideSession::TaxiSpeed();
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double gameSeconds = kFrames * static_cast<double>(kFrame) * static_cast<double>(state.iterations());
    state.counters["gameSecondsPerSecond"] = gameSeconds / wallSeconds;
    const float meanSpeed = speed / static_cast<float>(kFrames * state.iterations());
    state.counters["meanSpeed"] = meanSpeed;
    if (!(meanSpeed > 0.5f)) state.SkipWithError("the taxi did not ride");
}
BENCHMARK(AutopilotRide)->Iterations(1)->Unit(benchmark::kMillisecond);

// Cars on a grid of looping streets, with people on the pavements to brake for: a frame
// of the traffic alone, and its cost for each car.
class TrafficGrid {
public:
    explicit TrafficGrid(int cars) {
        engine::Log::SetEcho(false);
        constexpr int kStreets = 8;
        constexpr float kBlock = 40.0f;
        const float length = kBlock * kStreets;
        SceneObject& ground = SceneObject::Create("Ground");
        // Centred at 160 with sides of 360 m, the ground reaches from -20 to 340 both ways, past
        // the outermost lane at x = 306, and its top is at y = 0.
        ground.transform.SetPosition(Vec3(length / 2, -0.5f, length / 2));
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(length + 40, 1, length + 40)});
        std::vector<std::vector<SceneObject*>> loops;
        for (int s = 0; s < kStreets; ++s) {
            // One closed loop per street: along it, then back the other way a lane over.
            std::vector<SceneObject*> loop;
            const float x = kBlock * static_cast<float>(s) + 20.0f;
            // Seventeen nodes 20 m apart go out and seventeen come back 6 m to the side, 34 in a
            // loop, with a 6 m link across at each end.
            for (int i = 0; i <= 16; ++i) loop.push_back(&NodeAt(Vec3(x, 0, length * i / 16.0f)));
            for (int i = 16; i >= 0; --i) loop.push_back(&NodeAt(Vec3(x + 6.0f, 0, length * i / 16.0f)));
            for (std::size_t i = 0; i < loop.size(); ++i) {
                auto* node = loop[i]->GetComponent<packages::traffic::Node>();
                node->nextNode = loop[(i + 1) % loop.size()];
                // Adding size - 1 instead of subtracting 1 keeps the unsigned index from wrapping
                // below zero at i = 0.
                node->previousNode = loop[(i + loop.size() - 1) % loop.size()];
            }
            loops.push_back(std::move(loop));
        }
        for (int c = 0; c < cars; ++c) {
            const std::vector<SceneObject*>& loop = loops[static_cast<std::size_t>(c % kStreets)];
            // Cars are dealt out street by street, and each new round starts three nodes further
            // on: car 10 gets street 2 and node 3. As 3 and 34 share no factor, a loop takes 34
            // cars before a node repeats, so up to 272 cars start on nodes of their own.
            const std::size_t at = static_cast<std::size_t>(c / kStreets * 3) % loop.size();
            const Vec3 from = loop[at]->transform.Position();
            const Vec3 to = loop[(at + 1) % loop.size()]->transform.Position();
            SceneObject& car = SceneObject::Create("Car");
            car.transform.SetPosition(from);
            // Neighbouring nodes are 20 or 6 m apart, so the direction never has zero length and
            // can be normalized.
            car.transform.SetRotation(engine::LookRotation(glm::normalize(to - from)));
            car.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
            car.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {1.8f, 1.4f, 4.0f}});
            auto& v = car.AddComponent<packages::traffic::TrafficVehicle>();
            v.targetNode = loop[(at + 1) % loop.size()];
            v.desiredSpeed = 8.0f + static_cast<float>(c % 5);
            // Desired speeds run from 8 to 12, and each car starts at its own, so the warm-up need
            // not bring it up from rest.
            v.SetSpeed(v.desiredSpeed);
            vehicles_.emplace_back(v);
        }
        for (int p = 0; p < cars / 2; ++p) {
            SceneObject& person = SceneObject::Create("Walker");
            person.SetTag("People");
            // Walkers are placed 8 m to the side of a street's first lane: walker 50 is at x = 2 *
            // 40 + 12 = 92 and z = 350 % 320 = 30. They get a tag and a position but no component
            // here.
            person.transform.SetPosition(Vec3(kBlock * static_cast<float>(p % kStreets) + 12.0f, 0,
                                              static_cast<float>(p * 7 % static_cast<int>(length))));
        }
        for (int i = 0; i < 60; ++i) runtime_.Frame(kFrame);
    }
    engine::Runtime& Runtime() { return runtime_; }
    // The cars' speeds, summed, metres per second.
    float Moving() const {
        float speed = 0.0f;
        for (const auto& v : vehicles_)
            if (v) speed += v->Speed();
        return speed;
    }

private:
    SceneObject& NodeAt(Vec3 at) {
        SceneObject& o = SceneObject::Create("Node");
        o.transform.SetPosition(at);
        o.AddComponent<packages::traffic::Node>();
        return o;
    }
    // As a member it exists before the constructor's body creates any object, and being declared
    // first it outlives the references in vehicles_.
    engine::Runtime runtime_;
    std::vector<engine::Ref<packages::traffic::TrafficVehicle>> vehicles_;
};

void TrafficFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    TrafficGrid grid(cars);
    for (auto _ : state) grid.Runtime().Frame(kFrame);
    // The flags turn the agent count into time per agent and frame: 240 cars and 120 walkers in a
    // frame of 720 microseconds give 2 microseconds.
    state.counters["perAgent"] = benchmark::Counter(static_cast<double>(cars + cars / 2),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    // A single reading after the last frame, not an average over the run.
    const float meanSpeed = grid.Moving() / static_cast<float>(cars);
    state.counters["meanSpeed"] = meanSpeed;
    if (!(meanSpeed > 0.5f)) state.SkipWithError("the traffic stands still");
}
BENCHMARK(TrafficFrame)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

// A window frame's UI work in the ride: the pointer pass over the canvases and the two
// draw lists the renderer asks for.
void RideUiFrame(benchmark::State& state) {
    RideSession ride;
    if (!ride.Ready()) return state.SkipWithError("the ride did not start");
    engine::UiSystem& ui = ride.Runtime().System<engine::UiSystem>();
    ui.SetWindowSize(engine::Vec2(1280.0f, 720.0f));
    std::size_t items = 0, canvases = 0;
    for (auto _ : state) {
        // The ride is not advanced inside this loop, so the iterations repeat the UI work on a
        // ride that stands still.
        ui.OnInput();
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<engine::CanvasDrawList> lists = ui.DrawList();
            canvases = lists.size();
            // Cleared on each pass, so the counter reports one draw list instead of a sum over the
            // passes.
            items = 0;
            for (const engine::CanvasDrawList& l : lists) items += l.items.size();
            benchmark::DoNotOptimize(items);
        }
    }
    state.counters["canvases"] = static_cast<double>(canvases);
    state.counters["items"] = static_cast<double>(items);
    state.counters["objects"] = static_cast<double>(ride.Runtime().AllObjects().size());
    if (canvases == 0 || items == 0) state.SkipWithError("the ride shows no interface");
}
BENCHMARK(RideUiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
