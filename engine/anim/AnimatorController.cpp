/*
 * Turns an authored controller into an indexed form in which joints, states and bools are referred
 * to by position instead of by name. Compile drives the passes in a fixed order: states first,
 * then the joint list, then keys, bools, the default state and transitions, since the later passes
 * look up indices that the earlier ones create. Entries that can't be used are logged and left
 * out, while out-of-range numbers are logged and replaced by usable ones, so one bad entry doesn't
 * stop the rest. The Find methods serve both the compile itself, where they spot duplicates among
 * the entries kept so far, and lookups on the finished result.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

// The top bit of the hash becomes the sign, so negative results are ordinary: "a" gives
// 0xE40C292C, which is -468965076. Don't treat a value below 0 as a failure.
int AnimatorHash(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes from 0x80 up from being sign-extended, so UTF-8 names hash the same
        // whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Zero stands for "the current state", so no name may hash to it.
    if (h == 0) h = 1;
    return static_cast<int>(h);
}

namespace {

// Gives messages a common prefix naming the controller and its owner. It holds a reference and a
// view, so it must not outlive the arguments of Compile.
class Checker {
public:
    Checker(const AnimatorController& c, std::string_view owner) : controller_(c), owner_(owner) {}

    void Error(const std::string& text) const {
        Log::Error("anim", "controller \"" + controller_.name + "\" on \"" + std::string(owner_) + "\": " + text);
    }

private:
    const AnimatorController& controller_;
    std::string_view owner_;
};

bool Finite(float v) { return std::isfinite(v); }

// Finds a joint or appends it. Both vectors grow together and nothing is removed, so an index once
// handed out stays valid. New joints start without a position; the caller sets that flag.
int JointIndex(std::vector<std::string>& joints, std::vector<bool>& hasPosition, std::string_view name) {
    auto it = std::find(joints.begin(), joints.end(), name);
    if (it != joints.end()) return static_cast<int>(it - joints.begin());
    joints.emplace_back(name);
    hasPosition.push_back(false);
    return static_cast<int>(joints.size()) - 1;
}

// The states kept, in the order of out.states.
std::vector<const AnimatorState*> CompileStates(const AnimatorController& c, const Checker& check,
                                                CompiledController& out) {
    std::vector<const AnimatorState*> kept;
    for (const AnimatorState& s : c.states) {
        if (s.name.empty()) {
            check.Error("a state has no name; it is left out");
            continue;
        }
        // Only states already kept are searched, so the first of two equal names wins, and a name
        // used by a dropped state remains free.
        if (out.FindState(s.name) >= 0) {
            check.Error("state \"" + s.name + "\" is defined twice; the second is left out");
            continue;
        }
        CompiledController::State state;
        state.name = s.name;
        state.hash = AnimatorHash(s.name);
        state.loop = s.loop;
        state.duration = s.duration;
        // The finite test is needed besides the comparison, because NaN <= 0 is false and would
        // slip through.
        if (!Finite(s.duration) || s.duration <= 0.0f) {
            check.Error("state \"" + s.name + "\" has a duration that is not more than 0; it lasts 1 s");
            state.duration = 1.0f;
        }
        state.speed = s.speed;
        if (!Finite(s.speed) || s.speed < 0.0f) {
            check.Error("state \"" + s.name + "\" has a negative speed; it plays at 1");
            state.speed = 1.0f;
        }
        for (const AnimationEvent& e : s.events) {
            if (!e.call) {
                check.Error("state \"" + s.name + "\" has an event with nothing to call; it is left out");
                continue;
            }
            AnimationEvent event = e;
            if (!Finite(e.time) || e.time < 0.0f || e.time > 1.0f) {
                check.Error("state \"" + s.name + "\" has an event outside 0..1; it is clamped");
                // Clamping alone would pass NaN on and break the ordering the sort below relies
                // on. A time of 1.2 becomes 1, but NaN and either infinity become 0.
                event.time = Finite(e.time) ? std::clamp(e.time, 0.0f, 1.0f) : 0.0f;
            }
            state.events.push_back(std::move(event));
        }
        std::sort(state.events.begin(), state.events.end(),
                  [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        out.states.push_back(std::move(state));
        // Pushed together with out.states, so kept[i] is the source of out.states[i]; CompileKeys
        // relies on this pairing.
        kept.push_back(&s);
    }
    return kept;
}

// Keys are turned into per-joint arrays once every joint name is known.
void CompileKeys(const std::vector<const AnimatorState*>& kept, const Checker& check, CompiledController& out) {
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const AnimatorState& s = *kept[index];
        CompiledController::State& state = out.states[index];
        for (const AnimationKey& k : s.keys) {
            CompiledController::Key key;
            key.time = k.time;
            if (!Finite(k.time) || k.time < 0.0f || k.time > 1.0f) {
                check.Error("state \"" + s.name + "\" has a key outside 0..1; it is clamped");
                key.time = Finite(k.time) ? std::clamp(k.time, 0.0f, 1.0f) : 0.0f;
            }
            // Every key gets one slot per joint, including joints it doesn't pose. Those slots
            // stay empty, which is how a pose that leaves a joint out is told from one that sets
            // it.
            key.rotations.resize(out.joints.size());
            key.positions.resize(out.joints.size());
            for (const auto& [name, pose] : k.pose) {
                // The search has no not-found branch: every joint of a kept state must be in the
                // list by now, or j would be one past the end of both arrays.
                const auto j = static_cast<std::size_t>(
                    std::find(out.joints.begin(), out.joints.end(), name) - out.joints.begin());
                key.rotations[j] = glm::normalize(pose.rotation);
                key.positions[j] = pose.position;
            }
            state.keys.push_back(std::move(key));
        }
        // Stable, so keys with equal times keep their given order; keys at -0.5 and 0, for
        // instance, both end up at 0.
        std::stable_sort(state.keys.begin(), state.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
}

void CompileTransitions(const AnimatorController& c, const Checker& check, CompiledController& out) {
    std::vector<CompiledController::Transition> fromAny, fromState;
    for (const AnimatorTransition& t : c.transitions) {
        const std::string label = "transition \"" + (t.from.empty() ? std::string("any state") : t.from) +
                                  "\" -> \"" + t.to + "\"";
        CompiledController::Transition tr;
        tr.from = t.from.empty() ? -1 : out.FindState(t.from);
        tr.to = out.FindState(t.to);
        // An index of -1 means both "any state" and "not found", so the source name has to be
        // checked to tell them apart.
        if ((!t.from.empty() && tr.from < 0) || tr.to < 0) {
            check.Error(label + " names an unknown state; it is left out");
            continue;
        }
        bool ok = true;
        for (const AnimatorCondition& cond : t.conditions) {
            const int p = out.FindBool(cond.parameter);
            if (p < 0) {
                check.Error(label + " tests unknown bool \"" + cond.parameter + "\"; it is left out");
                // The whole transition goes, not just the condition; without that test it could be
                // taken when it shouldn't.
                ok = false;
                break;
            }
            tr.conditions.push_back({p, cond.value});
        }
        if (!ok) continue;
        if (t.exitTime && t.from.empty()) {
            check.Error(label + " has an exit time but no state to exit; it is left out");
            continue;
        }
        // With nothing to wait for, such a transition would hold at every check.
        if (tr.conditions.empty() && !t.exitTime) {
            check.Error(label + " has neither a condition nor an exit time; it is left out");
            continue;
        }
        // There is no upper limit, since normalised time keeps counting over loops: 2.5 means
        // half-way through the third.
        if (t.exitTime) {
            tr.exitTime = *t.exitTime;
            if (!Finite(*t.exitTime) || *t.exitTime < 0.0f) {
                check.Error(label + " has a negative exit time; it exits at 0");
                tr.exitTime = 0.0f;
            }
        }
        tr.blendSeconds = t.blendSeconds;
        if (!Finite(t.blendSeconds) || t.blendSeconds < 0.0f) {
            check.Error(label + " has a negative blend; it cuts");
            tr.blendSeconds = 0.0f;
        }
        (tr.from < 0 ? fromAny : fromState).push_back(std::move(tr));
    }
    // Any-state transitions go in front, and each group keeps its given order.
    out.transitions = std::move(fromAny);
    out.transitions.insert(out.transitions.end(), fromState.begin(), fromState.end());
}

}  // namespace

std::shared_ptr<const CompiledController> CompiledController::Compile(const AnimatorControllerRef& controller,
                                                                      std::string_view owner) {
    if (!controller) return nullptr;
    const AnimatorController& c = *controller;
    const Checker check(c, owner);
    auto out = std::make_shared<CompiledController>();
    out->source = controller;
    out->ikPass = c.ikPass;

    const std::vector<const AnimatorState*> kept = CompileStates(c, check, *out);
    if (out->states.empty()) {
        check.Error("no usable state; the animator does nothing");
        return nullptr;
    }
    // Collects joints from kept states only. A joint counts as positioned as soon as one key gives
    // it a position.
    for (const AnimatorState* s : kept)
        for (const AnimationKey& k : s->keys)
            for (const auto& [name, pose] : k.pose) {
                const int j = JointIndex(out->joints, out->jointHasPosition, name);
                if (pose.position) out->jointHasPosition[static_cast<std::size_t>(j)] = true;
            }
    // Limb and head joints must join the list before CompileKeys sizes its arrays, even when no
    // key poses them.
    if (c.ikPass) {
        for (int g = 0; g < 4; ++g) {
            const LimbJoints& limb = c.humanoid.Limb(static_cast<AvatarIKGoal>(g));
            // A limb needs all three joints; with one missing, its indices all stay -1.
            if (limb.upper.empty() || limb.middle.empty() || limb.end.empty()) continue;
            out->limbs[g][0] = JointIndex(out->joints, out->jointHasPosition, limb.upper);
            out->limbs[g][1] = JointIndex(out->joints, out->jointHasPosition, limb.middle);
            out->limbs[g][2] = JointIndex(out->joints, out->jointHasPosition, limb.end);
            const float hintLength = glm::length(limb.bendHint);
            // The hint is scaled to length 1, so (0, 3, 4) becomes (0, 0.6, 0.8). One too short to
            // give a direction, or not finite, falls back to +Z.
            out->bendHints[g] = Finite(hintLength) && hintLength > 1e-6f ? limb.bendHint / hintLength
                                                                          : Vec3(0.0f, 0.0f, 1.0f);
        }
        if (!c.humanoid.head.empty()) out->head = JointIndex(out->joints, out->jointHasPosition, c.humanoid.head);
    }
    CompileKeys(kept, check, *out);

    for (const AnimatorBool& b : c.bools) {
        if (b.name.empty()) {
            check.Error("a bool parameter has no name; it is left out");
        } else if (out->FindBool(b.name) >= 0) {
            check.Error("bool \"" + b.name + "\" is defined twice; the second is left out");
        } else {
            out->bools.push_back(b);
        }
    }
    // An empty name leaves the index at 0, the first kept state, which need not be the first one
    // authored.
    if (!c.defaultState.empty()) {
        out->defaultState = out->FindState(c.defaultState);
        if (out->defaultState < 0) {
            check.Error("default state \"" + c.defaultState + "\" is unknown; the first state is the default");
            out->defaultState = 0;
        }
    }
    // Runs last because it resolves names against the finished states and bools.
    CompileTransitions(c, check, *out);
    return out;
}

int CompiledController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// If two names share a hash, the earlier state is returned. Hash 0 finds nothing here, as kept
// states have non-empty names; callers must handle "current state" themselves.
int CompiledController::FindStateByHash(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// The result is a position in bools, the same number a compiled condition stores as its parameter,
// so reordering bools after compiling would break conditions.
int CompiledController::FindBool(std::string_view name) const {
    for (std::size_t i = 0; i < bools.size(); ++i)
        if (bools[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
