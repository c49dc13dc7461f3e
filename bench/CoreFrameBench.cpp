/*
 * Times Runtime::Frame at a fixed step of 1/60 s with 1000 and 10000 objects, each carrying one
 * behaviour that turns its object and one that sits in a timed wait. The turning behaviour counts
 * its calls in gSpins, and the run is reported as an error unless that count is exactly one call
 * per object and timed frame.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

int gSpins = 0;

class Spinner : public engine::Behaviour {
public:
    void Update() override {
        ObjectTransform().Rotate({0.0f, 1.0f, 0.0f});
        ++gSpins;
    }
};

class Waiter : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) co_await engine::WaitSeconds(0.25f);
    }
};

// One headless frame of the core with many behaviours and waiting routines.
void CoreFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Runtime runtime;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = engine::SceneObject::Create("o" + std::to_string(i));
        o.AddComponent<Spinner>();
        auto& w = o.AddComponent<Waiter>();
        w.StartRoutine(w.Loop());
    }
    runtime.Frame(1.0f / 60.0f);
    // The frame above has already counted once per object, and gSpins outlives a call of
    // CoreFrame.
    gSpins = 0;
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    state.counters["behaviours"] = 2.0 * count;
    if (gSpins != count * static_cast<int>(state.iterations())) state.SkipWithError("not every behaviour ran");
}
BENCHMARK(CoreFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
