#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

using engine::Behaviour;
using engine::Ref;
using engine::SceneObject;

namespace {

enum Phase { kFixed = 0, kUpdate = 1, kLate = 2 };
const char* const kPhaseNames[] = {"physics step", "frame", "after frame"};

class Probe;

// Watches the calls of one frame phase against every behaviour the test made: each call
// must come in creation order, once, to a started, active and enabled behaviour, and
// every such behaviour that the walk passed must have been called.
struct Oracle {
    std::vector<Probe*> all;  // creation order; a probe leaves when it is destroyed
    std::array<int, 3> lastId{0, 0, 0};
    std::array<int, 3> calls{0, 0, 0};
    std::mt19937 rng{11};
    int nextId = 1;
    std::vector<std::string> failures;

    void Called(Probe& probe, Phase phase);
    void PhaseEnded(Phase phase);
    void CheckSkipped(Phase phase, int fromId, int toId);
    void Mutate(Probe* self);
};
Oracle* gOracle = nullptr;

class Probe : public Behaviour {
public:
    explicit Probe(std::array<bool, 3> calls) : hooks(calls), id(gOracle->nextId++) { gOracle->all.push_back(this); }
    ~Probe() override { std::erase(gOracle->all, this); }
    bool Eligible() const { return Started() && IsActiveAndEnabled(); }

    std::array<bool, 3> hooks;
    int id;
};

// One probe type per set of frame calls, so that the runtime sees which each one has.
template <bool F, bool U, bool L>
class ProbeOf;
template <>
class ProbeOf<true, false, false> : public Probe {
public:
    ProbeOf() : Probe({true, false, false}) {}
    void FixedUpdate() override { gOracle->Called(*this, kFixed); }
};
template <>
class ProbeOf<false, true, false> : public Probe {
public:
    ProbeOf() : Probe({false, true, false}) {}
    void Update() override { gOracle->Called(*this, kUpdate); }
};
template <>
class ProbeOf<false, false, true> : public Probe {
public:
    ProbeOf() : Probe({false, false, true}) {}
    void LateUpdate() override { gOracle->Called(*this, kLate); }
};
template <>
class ProbeOf<true, true, true> : public Probe {
public:
    ProbeOf() : Probe({true, true, true}) {}
    void FixedUpdate() override { gOracle->Called(*this, kFixed); }
    void Update() override { gOracle->Called(*this, kUpdate); }
    void LateUpdate() override { gOracle->Called(*this, kLate); }
};
template <>
class ProbeOf<false, false, false> : public Probe {
public:
    ProbeOf() : Probe({false, false, false}) {}
};

void AddRandomProbe(SceneObject& o, std::mt19937& rng) {
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0: o.AddComponent<ProbeOf<true, false, false>>(); break;
        case 1: o.AddComponent<ProbeOf<false, true, false>>(); break;
        case 2: o.AddComponent<ProbeOf<false, false, true>>(); break;
        case 3: o.AddComponent<ProbeOf<true, true, true>>(); break;
        default: o.AddComponent<ProbeOf<false, false, false>>(); break;
    }
}

void Oracle::CheckSkipped(Phase phase, int fromId, int toId) {
    for (const Probe* p : all) {
        if (p->id <= fromId || p->id >= toId || !p->hooks[phase]) continue;
        if (p->Eligible())
            failures.push_back(std::string(kPhaseNames[phase]) + ": probe " + std::to_string(p->id) + " was passed over");
    }
}

void Oracle::Called(Probe& probe, Phase phase) {
    ++calls[phase];
    if (!probe.Eligible())
        failures.push_back(std::string(kPhaseNames[phase]) + ": probe " + std::to_string(probe.id) + " called while off");
    if (probe.id <= lastId[phase])
        failures.push_back(std::string(kPhaseNames[phase]) + ": probe " + std::to_string(probe.id) + " called after " +
                           std::to_string(lastId[phase]));
    CheckSkipped(phase, lastId[phase], probe.id);
    lastId[phase] = probe.id;
    if (std::uniform_int_distribution<int>(0, 9)(rng) < 3) Mutate(&probe);
}

void Oracle::PhaseEnded(Phase phase) {
    CheckSkipped(phase, lastId[phase], nextId);
    lastId[phase] = 0;
}

void Oracle::Mutate(Probe* self) {
    if (all.empty()) return;
    auto pick = [&] { return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)]; };
    Probe* target = pick();
    SceneObject& o = target->Object();
    const bool ownLine = self && (self->Object().transform.IsChildOf(o.transform));
    switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
        case 0: target->SetEnabled(!target->Enabled()); break;
        case 1: o.SetActive(!o.ActiveSelf()); break;
        case 2: SceneObject::Destroy(o); break;
        case 3:
            // Not the object whose call is running, nor one above it.
            if (!ownLine && all.size() > 20) SceneObject::DestroyImmediate(o);
            break;
        case 4: SceneObject::Destroy(*target); break;
        case 5: AddRandomProbe(o.CreateChild("child"), rng); break;
        default: AddRandomProbe(SceneObject::Create("late"), rng); break;
    }
}

// Ends the physics-step and after-frame phases; the frame phase ends with a routine.
class PhaseEnds : public engine::RuntimeSystem {
public:
    void OnSimulate(float) override { gOracle->PhaseEnded(kFixed); }
    void OnAnimate(float) override { gOracle->PhaseEnded(kLate); }
};

class FrameEnd : public Behaviour {
public:
    engine::Routine Watch() {
        for (;;) {
            co_await engine::WaitNextFrame{};
            gOracle->PhaseEnded(kUpdate);
        }
    }
};

class FrameCallsTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        gOracle = &oracle;
    }
    void TearDown() override {
        Rt().RemoveSystem(ends);
        RuntimeFixture::TearDown();
        gOracle = nullptr;
    }
    Oracle oracle;
    PhaseEnds ends;
};

// Behaviours enabled, disabled, deactivated, destroyed now or at the frame's end, and made,
// all from inside the calls themselves: the calls still match a walk over every behaviour.
TEST_F(FrameCallsTest, CallsMatchAFullWalkWhileBehavioursComeAndGo) {
    Rt().AddSystem(ends);
    auto& watcher = SceneObject::Create("Watcher").AddComponent<FrameEnd>();
    for (int i = 0; i < 60; ++i) {
        SceneObject& o = SceneObject::Create("o" + std::to_string(i));
        AddRandomProbe(o, oracle.rng);
        if (i % 3 == 0) AddRandomProbe(o.CreateChild("c"), oracle.rng);
    }
    watcher.StartRoutine(watcher.Watch());
    Frames(1);
    ASSERT_TRUE(oracle.failures.empty()) << "the first frame: " << oracle.failures.front();
    oracle.lastId = {0, 0, 0};  // the routine that ends the frame phase may first wake next frame
    for (int frame = 0; frame < 300; ++frame) {
        // Some changes between frames too, and fresh behaviours so that the world keeps going.
        oracle.Mutate(nullptr);
        if (oracle.all.size() < 40) AddRandomProbe(SceneObject::Create("more"), oracle.rng);
        Frames(1);
        ASSERT_TRUE(oracle.failures.empty()) << "frame " << frame << ": " << oracle.failures.front();
    }
    for (int phase = 0; phase < 3; ++phase) EXPECT_GT(oracle.calls[phase], 1000) << kPhaseNames[phase];
}

}  // namespace
