/*
 * Plays a compiled controller on the joints below its object. Setting bools, playing and
 * cross-fading only change the state, the clocks and the blend; Evaluate then advances them, takes
 * a transition, writes the pose and calls the events that were passed. RunInverseKinematics
 * adjusts that pose afterwards. Compiling and finding joints wait until first use, so most entry
 * points call Bind first. State, joint and parameter indexes refer to the compiled controller and
 * lose their meaning when it is replaced.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

const std::string kEmpty;

// A plain name is searched depth first below the root, and the first match wins when names repeat.
// The root itself is not matched. Empty names and paths with a slash are left to Transform::Find.
Transform* FindJoint(Transform& root, std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return root.Find(name);
    for (Transform* child : root.Children()) {
        if (child->Object().Name() == name) return child;
        if (Transform* found = FindJoint(*child, name)) return found;
    }
    return nullptr;
}

// std::clamp hands a NaN straight back, so that is caught first. Infinity also gives 0, not 1.
float Clamp01OrZero(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

Animator::Animator(AnimatorDesc desc)
    : unscaledTime(desc.unscaledTime), keepStateOnDisable(desc.keepStateOnDisable) {
    // Goes through the setter so that a bad speed in the description is refused and reported like
    // any other.
    SetSpeed(desc.speed);
    controller_ = std::move(desc.controller);
    AnimationSystem::Current().Register(*this);
}

Animator::~Animator() {
    // Never make a system while tearing down; the runtime may be ending.
    if (Runtime* rt = Runtime::CurrentOrNull())
        if (AnimationSystem* system = rt->FindSystem<AnimationSystem>()) system->Unregister(*this);
}

// Only drops what was built from the old controller; the next Bind compiles the new one and resets
// the state. Clearing the reported names lets the new controller log its own unknown ones.
void Animator::SetController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    compiled_.reset();
    compileTried_ = false;
    bound_ = false;
    reported_.clear();
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Error("anim", "animator speed " + std::to_string(speed) + " is not 0 or more; it stays " +
                               std::to_string(speed_));
        return;
    }
    speed_ = speed;
}

// ---- Parameters and states ----

void Animator::ReportUnknown(std::string_view kind, std::string_view name) const {
    // The key joins kind and name, so a state and a joint both called "Head" are logged
    // separately, but each once. A bad name used on every frame thus does not flood the log.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (!reported_.insert(key).second) return;
    Log::Error("anim", "animator on \"" + Object().Path() + "\" has no " + std::string(kind) + " \"" +
                           std::string(name) + "\"");
}

// Asks without logging, unlike GetBool and SetBool, so callers can probe for an optional
// parameter.
bool Animator::HasParameter(std::string_view name) const {
    Bind();
    return compiled_ && compiled_->FindBool(name) >= 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    Bind();
    const int index = compiled_ ? compiled_->FindBool(name) : -1;
    if (index < 0) return ReportUnknown("bool parameter", name);
    // The values lie in the order of the compiled bools, as ResetState fills them, so the index
    // found there fits here.
    bools_[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    Bind();
    const int index = compiled_ ? compiled_->FindBool(name) : -1;
    if (index < 0) {
        ReportUnknown("bool parameter", name);
        return false;
    }
    return bools_[static_cast<std::size_t>(index)];
}

bool Animator::HasState(std::string_view name) const {
    Bind();
    return compiled_ && compiled_->FindState(name) >= 0;
}

// A result of 0 or more also tells the caller that a compiled controller exists.
int Animator::ResolveState(std::string_view name) {
    Bind();
    const int index = compiled_ ? compiled_->FindState(name) : -1;
    if (index < 0) ReportUnknown("state", name);
    return index;
}

int Animator::ResolveState(int hash) {
    Bind();
    if (!compiled_) {
        ReportUnknown("state", "#" + std::to_string(hash));
        return -1;
    }
    // Hash 0 stands for the state now current, which is -1 if there is none.
    if (hash == 0) return current_;
    const int index = compiled_->FindStateByHash(hash);
    if (index < 0) ReportUnknown("state", "#" + std::to_string(hash));
    return index;
}

void Animator::Play(std::string_view stateName, std::optional<float> normalizedTime) {
    if (const int s = ResolveState(stateName); s >= 0) PlayIndex(s, normalizedTime);
}

void Animator::Play(int stateHash, std::optional<float> normalizedTime) {
    if (const int s = ResolveState(stateHash); s >= 0) PlayIndex(s, normalizedTime);
}

void Animator::PlayIndex(int state, std::optional<float> normalizedTime) {
    // Playing the state that already runs, with no time given, changes nothing, so a call on each
    // frame does not restart it. During a blend this does not hold: the blend is cut and the state
    // starts at 0.
    const bool keepTime = !normalizedTime && state == current_ && !inTransition_;
    inTransition_ = false;
    fadeFromSnapshot_ = false;
    if (keepTime) return;
    current_ = state;
    currentTime_ = normalizedTime && std::isfinite(*normalizedTime) ? *normalizedTime : 0.0f;
    // Marks the state as newly entered, so an event lying exactly at its start time still fires.
    currentEntered_ = false;
}

// Gives 0 when there is no state, which makes a cross-fade from nothing a cut.
float Animator::StateSeconds(int state) const {
    return state >= 0 ? compiled_->states[static_cast<std::size_t>(state)].duration : 0.0f;
}

// The length is a share of the current state's duration: 0.25 of a 2 s state blends for 0.5 s. The
// fixed-time versions take seconds directly.
void Animator::CrossFade(std::string_view stateName, float normalizedDuration, float normalizedOffset) {
    if (const int s = ResolveState(stateName); s >= 0)
        StartCrossFade(s, normalizedDuration * StateSeconds(current_), normalizedOffset);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, float normalizedOffset) {
    if (const int s = ResolveState(stateHash); s >= 0)
        StartCrossFade(s, normalizedDuration * StateSeconds(current_), normalizedOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, float normalizedOffset) {
    if (const int s = ResolveState(stateName); s >= 0) StartCrossFade(s, seconds, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, float normalizedOffset) {
    if (const int s = ResolveState(stateHash); s >= 0) StartCrossFade(s, seconds, normalizedOffset);
}

void Animator::StartCrossFade(int state, float seconds, float normalizedOffset) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("anim", "cross-fade on \"" + Object().Path() + "\" has a negative length; it cuts");
        seconds = 0.0f;
    }
    const float offset = std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f;
    // Asking again for the target already being blended to is ignored. Otherwise a call on each
    // frame would restart the blend every time and it would never finish.
    if (inTransition_ && next_ == state) return;
    // Passes the offset explicitly, so a cut restarts the state even if it is already current.
    if (seconds <= 0.0f) return PlayIndex(state, offset);
    if (inTransition_) {
        // Cut short: the new blend starts from the pose as it stands, and the old target counts as current.
        Sample(current_, currentTime_, from_);
        Sample(next_, nextTime_, to_);
        const float w = TransitionProgress();
        // If the running blend itself began from a frozen pose, that pose is its source, not the
        // sampled current state.
        if (fadeFromSnapshot_) from_ = snapshot_;
        snapshot_ = from_;
        for (std::size_t j = 0; j < snapshot_.rotations.size(); ++j) {
            snapshot_.rotations[j] = glm::slerp(from_.rotations[j], to_.rotations[j], w);
            snapshot_.positions[j] = glm::mix(from_.positions[j], to_.positions[j], w);
        }
        fadeFromSnapshot_ = true;
        current_ = next_;
        currentTime_ = nextTime_;
        // The old target keeps its clock and its entered mark, so events at its start are not
        // fired a second time.
        currentEntered_ = nextEntered_;
    } else {
        fadeFromSnapshot_ = false;
    }
    inTransition_ = true;
    next_ = state;
    nextTime_ = offset;
    nextEntered_ = false;
    fadeElapsed_ = 0.0f;
    fadeSeconds_ = seconds;
}

const std::string& Animator::CurrentStateName() const {
    Bind();
    return compiled_ && current_ >= 0 ? compiled_->states[static_cast<std::size_t>(current_)].name : kEmpty;
}

int Animator::CurrentStateHash() const {
    Bind();
    return compiled_ && current_ >= 0 ? compiled_->states[static_cast<std::size_t>(current_)].hash : 0;
}

const std::string& Animator::NextStateName() const {
    return inTransition_ ? compiled_->states[static_cast<std::size_t>(next_)].name : kEmpty;
}

float Animator::TransitionProgress() const {
    if (!inTransition_ || fadeSeconds_ <= 0.0f) return 0.0f;
    return std::clamp(fadeElapsed_ / fadeSeconds_, 0.0f, 1.0f);
}

// Back to the default state with no blend. The bools are rebuilt from their defaults, which also
// sizes the list to the compiled controller; values set earlier are lost.
void Animator::ResetState() {
    current_ = compiled_ ? compiled_->defaultState : -1;
    currentTime_ = 0.0f;
    currentEntered_ = false;
    inTransition_ = false;
    fadeFromSnapshot_ = false;
    next_ = -1;
    bools_.clear();
    if (compiled_)
        for (const AnimatorBool& b : compiled_->bools) bools_.push_back(b.defaultValue);
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) ResetState();
}

// ---- Joints ----

void Animator::Bind() const {
    // Binding is lazy so that a skeleton built after the animator is added is still found, and
    // queries may bind too. Components are never made const, so the cast is sound.
    auto* self = const_cast<Animator*>(this);
    if (!compileTried_ && controller_) {
        // Set before compiling, so a controller that fails to compile is not tried again on every
        // call.
        self->compileTried_ = true;
        self->compiled_ = CompiledController::Compile(controller_, Object().Path());
        self->ResetState();
    }
    if (!bound_ && compiled_) self->Rebind();
}

// Fills lists that run parallel to the compiled joints. The rest pose is whatever the transforms
// hold at this moment, so the skeleton should stand at rest when it is first bound. A joint not
// found keeps an empty reference and is skipped when the pose is written.
void Animator::Rebind() {
    if (!compiled_) return;
    bound_ = true;
    const std::size_t count = compiled_->joints.size();
    joints_.assign(count, Ref<SceneObject>());
    restRotations_.assign(count, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    restPositions_.assign(count, Vec3(0.0f));
    for (std::size_t j = 0; j < count; ++j) {
        Transform* t = FindJoint(Object().transform, compiled_->joints[j]);
        if (!t) {
            ReportUnknown("joint", compiled_->joints[j]);
            continue;
        }
        joints_[j] = Ref<SceneObject>(t->Object());
        restRotations_[j] = t->LocalRotation();
        restPositions_[j] = t->LocalPosition();
    }
}

Transform* Animator::Joint(std::string_view name) const {
    Bind();
    if (!compiled_) return nullptr;
    for (std::size_t j = 0; j < compiled_->joints.size() && j < joints_.size(); ++j)
        if (compiled_->joints[j] == name)
            if (SceneObject* o = joints_[j].Get()) return &o->transform;
    return nullptr;
}

// ---- Evaluation ----

void Animator::Advance(int state, float& time, bool& entered, float deltaSeconds,
                       std::vector<const AnimationEvent*>& fired) const {
    // Time counts in lengths of the state, and its whole part counts finished loops. At speed 1,
    // 0.05 s of a 2 s state adds 0.025. The duration must not be zero.
    const CompiledController::State& s = compiled_->states[static_cast<std::size_t>(state)];
    const float before = time;
    time += deltaSeconds * speed_ * s.speed / s.duration;
    // On the first step after entry the start time itself counts; later it was already covered by
    // the step before.
    const bool inclusive = !entered;
    entered = true;
    for (const AnimationEvent& e : s.events) {
        bool passed = false;
        if (s.loop) {
            // Loops between the two times, each passing e.time once; at most one call a frame.
            const float k0 = std::floor(before - e.time), k1 = std::floor(time - e.time);
            // Going from 0.9 to 1.1, an event at 0 gives floors 0 and 1 and fires, while one at
            // 0.5 gives 0 and 0 and does not.
            passed = k1 > k0 || (inclusive && before - e.time == k0);
        } else {
            passed = (inclusive ? before <= e.time : before < e.time) && e.time <= time;
        }
        // Events are only collected here; Evaluate calls them once the pose is written.
        if (passed) fired.push_back(&e);
    }
}

void Animator::Sample(int state, float time, Sampled& out) const {
    const std::size_t count = restRotations_.size();
    // Starting from the rest pose means a joint that the keys leave out stands at rest instead of
    // keeping its last pose.
    out.rotations = restRotations_;
    out.positions = restPositions_;
    const CompiledController::State& s = compiled_->states[static_cast<std::size_t>(state)];
    if (s.keys.empty()) return;
    // A looping time of 2.3 becomes 0.3 and -0.2 becomes 0.8; without a loop the ends hold.
    float t = s.loop ? time - std::floor(time) : std::clamp(time, 0.0f, 1.0f);
    // Between the two keys around t; before the first and after the last key the end key holds.
    std::size_t hi = 0;
    while (hi < s.keys.size() && s.keys[hi].time < t) ++hi;
    const std::size_t lo = hi == 0 ? 0 : hi - 1;
    // Past the last key both indexes name it, so the span is 0 and the weight is 0. A loop does
    // not blend from its last key back to its first, so these should match for a smooth repeat.
    if (hi == s.keys.size()) hi = lo;
    const CompiledController::Key& k0 = s.keys[lo];
    const CompiledController::Key& k1 = s.keys[hi];
    const float span = k1.time - k0.time;
    // With keys at 0 and 0.5 and t = 0.2, the weight is 0.4. The span check avoids dividing by
    // zero when both keys share a time.
    const float w = span > 1e-6f ? std::clamp((t - k0.time) / span, 0.0f, 1.0f) : 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        const Quat r0 = k0.rotations[j].value_or(restRotations_[j]);
        const Quat r1 = k1.rotations[j].value_or(restRotations_[j]);
        out.rotations[j] = glm::slerp(r0, r1, w);
        if (compiled_->jointHasPosition[j])
            out.positions[j] = glm::mix(k0.positions[j].value_or(restPositions_[j]),
                                        k1.positions[j].value_or(restPositions_[j]), w);
    }
}

void Animator::TakeTransitions() {
    // The first transition that fits wins, so their order in the controller is their priority.
    for (const CompiledController::Transition& t : compiled_->transitions) {
        // A negative source means any state. Such a transition is skipped when its target is
        // already current, or it would start over while its conditions hold.
        if (t.from >= 0 ? t.from != current_ : t.to == current_) continue;
        // Compared with the running time including loops, so an exit time of 0.9 stays passed
        // after the first loop.
        if (t.exitTime && currentTime_ < *t.exitTime) continue;
        bool hold = true;
        for (const CompiledController::Condition& c : t.conditions)
            hold = hold && bools_[static_cast<std::size_t>(c.parameter)] == c.value;
        if (!hold) continue;
        StartCrossFade(t.to, t.blendSeconds, 0.0f);
        return;
    }
}

void Animator::Evaluate(float deltaSeconds) {
    Bind();
    if (!compiled_ || current_ < 0) return;
    // A bad time step still writes a pose, only without moving the clocks.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f) deltaSeconds = 0.0f;
    const Ref<Animator> self(this);
    const std::shared_ptr<const CompiledController> keep = compiled_;  // events may swap the controller

    std::vector<const AnimationEvent*> fired;
    // When blending from a frozen pose the source state no longer plays, so its clock stands still
    // and its events stay silent.
    if (!(inTransition_ && fadeFromSnapshot_)) Advance(current_, currentTime_, currentEntered_, deltaSeconds, fired);
    if (inTransition_) {
        Advance(next_, nextTime_, nextEntered_, deltaSeconds, fired);
        fadeElapsed_ += deltaSeconds;
        if (fadeElapsed_ >= fadeSeconds_) {
            inTransition_ = false;
            fadeFromSnapshot_ = false;
            current_ = next_;
            currentTime_ = nextTime_;
            currentEntered_ = nextEntered_;
        }
    }
    // The controller's own transitions wait until a blend has ended; only direct calls can cut one
    // short. A blend started here has progress 0, so this frame still shows the source pose.
    if (!inTransition_) TakeTransitions();
    WritePose();

    for (const AnimationEvent* e : fired) {
        // An event may destroy this animator or swap its controller. The remaining events then
        // belong to something gone and are dropped; `keep` holds the memory they point into.
        if (!self || compiled_ != keep) break;
        e->call(*this);
    }
}

void Animator::WritePose() {
    if (inTransition_) {
        // The source pose is copied into from_, which is then blended in place, so the snapshot
        // itself stays unchanged for the next frame.
        if (fadeFromSnapshot_) from_ = snapshot_;
        else Sample(current_, currentTime_, from_);
        Sample(next_, nextTime_, to_);
        const float w = TransitionProgress();
        for (std::size_t j = 0; j < from_.rotations.size(); ++j) {
            from_.rotations[j] = glm::slerp(from_.rotations[j], to_.rotations[j], w);
            from_.positions[j] = glm::mix(from_.positions[j], to_.positions[j], w);
        }
    } else {
        Sample(current_, currentTime_, from_);
    }
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        SceneObject* joint = joints_[j].Get();
        if (!joint) continue;
        joint->transform.SetLocalRotation(from_.rotations[j]);
        // Positions are written only for joints the controller moves, so other code may place the
        // rest.
        if (compiled_->jointHasPosition[j]) joint->transform.SetLocalPosition(from_.positions[j]);
    }
}

// ---- Inverse kinematics ----

const Animator::GoalState& Animator::Goal(AvatarIKGoal goal) const {
    const auto index = static_cast<std::size_t>(goal);
    ENGINE_ASSERT(index < goals_.size(), "unknown inverse-kinematics goal");
    return goals_[index];
}

Animator::GoalState& Animator::Goal(AvatarIKGoal goal) {
    return const_cast<GoalState&>(static_cast<const Animator*>(this)->Goal(goal));
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition) { Goal(goal).position = worldPosition; }
void Animator::SetIKRotation(AvatarIKGoal goal, Quat worldRotation) {
    // Kept at unit length because the later slerp expects that.
    Goal(goal).rotation = glm::normalize(worldRotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).positionWeight = Clamp01OrZero(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).rotationWeight = Clamp01OrZero(weight);
}
void Animator::SetLookAtWeight(float weight) { lookAtWeight_ = Clamp01OrZero(weight); }

void Animator::RunInverseKinematics() {
    Bind();
    if (!compiled_ || !compiled_->ikPass) return;
    // Weights last for one pass only. A behaviour has to set them again in each
    // OnInverseKinematics call, or the limb goes back to its animated pose.
    for (GoalState& g : goals_) g.positionWeight = g.rotationWeight = 0.0f;
    lookAtWeight_ = 0.0f;

    const Ref<Animator> self(this);
    // The behaviours are copied as references first, since a call may add or remove components
    // while the list is being walked.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& c : Object().Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
    for (const Ref<Behaviour>& ref : behaviours) {
        if (!self) return;
        Behaviour* b = ref.Get();
        if (b && b->IsActiveAndEnabled() && b->Started()) b->OnInverseKinematics(0);
    }
    // The calls may also have destroyed this animator or replaced its controller, which would
    // leave the joint indexes below without meaning.
    if (!self || !compiled_ || !compiled_->ikPass || joints_.size() != compiled_->joints.size()) return;

    const Quat body = Object().transform.Rotation();
    for (int g = 0; g < 4; ++g) {
        const GoalState& goal = goals_[static_cast<std::size_t>(g)];
        if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
        const int* limb = compiled_->limbs[g];
        if (limb[0] < 0) continue;
        SceneObject* upper = joints_[static_cast<std::size_t>(limb[0])].Get();
        SceneObject* middle = joints_[static_cast<std::size_t>(limb[1])].Get();
        SceneObject* end = joints_[static_cast<std::size_t>(limb[2])].Get();
        if (!upper || !middle || !end) continue;
        if (goal.positionWeight > 0.0f) {
            // The weight moves the target from the animated position towards the goal: at 0.5 the
            // hand or foot reaches halfway.
            const Vec3 target = glm::mix(end->transform.Position(), goal.position, goal.positionWeight);
            // The bend hint is stored relative to the character, so the body's rotation turns it
            // into world space.
            SolveTwoBone(upper->transform, middle->transform, end->transform, target, body * compiled_->bendHints[g]);
        }
        // Done after the limb is solved, because turning the upper joints also turns the end
        // joint.
        if (goal.rotationWeight > 0.0f)
            end->transform.SetRotation(glm::slerp(end->transform.Rotation(), goal.rotation, goal.rotationWeight));
    }
    // The head turns last, from the pose the limbs have left.
    if (lookAtWeight_ > 0.0f && compiled_->head >= 0)
        if (SceneObject* head = joints_[static_cast<std::size_t>(compiled_->head)].Get())
            TurnToward(head->transform, lookAtPosition_, lookAtWeight_);
}

}  // namespace engine
