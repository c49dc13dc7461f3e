/*
 * Runs the game frame by frame and decides when objects and components come alive, get their calls
 * and are destroyed. Frame takes input, starts queued behaviours, steps physics, runs the update,
 * routine and late calls, renders, and then destroys what was queued. The created, enabled and
 * started flags are set before the matching hook runs, so a hook that calls back in finds the
 * state settled. Queues hold weak handles, so an entry whose target has died is skipped.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {
namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime(RuntimeOptions options) : random(options.seed), scenes(*this), options_(std::move(options)) {
    // The runtime that was current is remembered and comes back in the destructor, so nested
    // runtimes have to be destroyed in the reverse order of their creation.
    previous_ = gCurrent;
    gCurrent = this;
    clock.physicsStep = options_.physicsStep;
    if (options_.dataFolder) {
        if (DataFolder::Ensure(*options_.dataFolder)) {
            Log::SetFile(*options_.dataFolder / "pedicab.log");
            prefs_ = std::make_unique<PreferenceStore>(*options_.dataFolder / "prefs.dat");
        }
    }
}

Runtime::~Runtime() {
    // Scenes go first, while the systems, the preferences and Current still work for any hook that
    // the unloading runs.
    scenes.UnloadAll();
    while (!ownedSystems_.empty()) {
        // Newest first, and off the call list before the object dies, so systems_ keeps no pointer
        // to it.
        RemoveSystem(*ownedSystems_.back().second);
        ownedSystems_.pop_back();
    }
    SavePrefs();
    prefs_.reset();
    if (options_.dataFolder) Log::SetFile({});
    gCurrent = previous_;
}

Runtime& Runtime::Current() {
    ENGINE_ASSERT(gCurrent != nullptr, "no runtime is running");
    return *gCurrent;
}

Runtime* Runtime::CurrentOrNull() { return gCurrent; }

PreferenceStore& Runtime::Prefs() {
    ENGINE_ASSERT(prefs_ != nullptr, "this runtime has no data folder, so no preference store");
    return *prefs_;
}

PreferenceStore& Prefs() { return Runtime::Current().Prefs(); }

void Runtime::SavePrefs() {
    if (prefs_) prefs_->Save();
}

void Runtime::AddSystem(RuntimeSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void Runtime::RemoveSystem(RuntimeSystem& system) { std::erase(systems_, &system); }

// Frame takes a fresh copy for each phase, so a system added during one phase joins from the next.
// One removed during a phase may still be called in it and must live until it ends.
std::vector<RuntimeSystem*> Runtime::SystemsSnapshot() const {
    // A phase may add or remove systems (a click that builds a screen); walk a copy.
    return systems_;
}

// ---- The frame ----

namespace {
// Positions match the lists in calls_ and the numbers Frame passes to RunCalls: 0 physics step, 1
// update, 2 late update.
constexpr std::uint8_t kListHooks[3] = {Behaviour::kFixedHook, Behaviour::kUpdateHook, Behaviour::kLateHook};
}

template <typename Call>
void Runtime::RunCalls(std::size_t list, Call call) {
    // By index: a call may create behaviours, which join the end of the list (not started yet).
    const std::vector<Behaviour*>& calls = calls_[list];
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Behaviour* b = calls[i];
        // Null marks a behaviour removed since the last compaction. The flags are read at the
        // moment of the call, so one disabled by an earlier behaviour in this walk is skipped.
        if (b && b->started_ && b->liveEnabled_) call(*b);
    }
}

void Runtime::Frame(float realSeconds) {
    clock.unscaledDeltaTime = realSeconds;
    clock.deltaTime = realSeconds * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.realTime += realSeconds;
    ++clock.frameCount;

    input.Update(realSeconds);
    for (RuntimeSystem* s : SystemsSnapshot()) s->OnInput();
    // Comes before the physics loop so that a behaviour gets Start ahead of its first FixedUpdate.
    // One created in Update waits for this point in the next frame.
    RunPendingStarts();

    clock.physicsAccumulator += clock.deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 seconds of game time in an empty accumulator, two steps run and
    // about 0.01 stays for the next frame. The small tolerance keeps rounding error from putting
    // off a step that is due.
    while (clock.physicsAccumulator + 1e-9 >= clock.physicsStep) {
        if (steps == clock.maxPhysicsStepsPerFrame) {
            // A long hitch: drop the backlog rather than spiral.
            clock.physicsAccumulator = 0.0;
            break;
        }
        clock.physicsAccumulator -= clock.physicsStep;
        ++steps;
        clock.inPhysicsStep = true;
        RunCalls(0, [](Behaviour& b) { b.FixedUpdate(); });
        for (RuntimeSystem* s : SystemsSnapshot()) s->OnSimulate(clock.physicsStep);
        clock.inPhysicsStep = false;
        ++clock.physicsSteps;
        scheduler.ResumeAfterPhysicsStep();
        RunPendingStarts();
    }

    RunCalls(1, [](Behaviour& b) { b.Update(); });
    scheduler.ResumeFramePhase();
    scheduler.RunDueCalls(clock.time);
    RunCalls(2, [](Behaviour& b) { b.LateUpdate(); });
    for (RuntimeSystem* s : SystemsSnapshot()) s->OnAnimate(clock.deltaTime);
    for (RuntimeSystem* s : SystemsSnapshot()) s->OnRender();
    scheduler.ResumeEndOfFrame();

    // Objects queued during the frame stay in place through rendering. Destroying leaves null
    // entries in the call lists, so compaction follows it, at a point where no RunCalls walk is
    // under way.
    ProcessDestroyQueue();
    scenes.Process();
    CompactBehaviours();
    for (RuntimeSystem* s : SystemsSnapshot()) s->OnFrameEnd();
    input.BeginFrame();
}

// ---- Building ----

void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild() {
    ENGINE_ASSERT(buildDepth_ > 0, "EndBuild without BeginBuild");
    if (--buildDepth_ > 0) return;
    std::vector<Ref<SceneObject>> placed;
    placed.swap(pendingObjects_);
    // Clearing every flag before the first activation makes the build appear as a whole: a
    // parent's activation also reaches the children placed with it, whatever their position in the
    // list.
    for (const Ref<SceneObject>& r : placed)
        if (SceneObject* o = r.Get()) o->pending_ = false;
    for (const Ref<SceneObject>& r : placed)
        if (SceneObject* o = r.Get()) ApplyActivation(*o);
}

std::size_t Runtime::BeginHeldBuild() {
    ++buildDepth_;
    return pendingObjects_.size();
}

// Lowers the depth without activating anything. With 3 objects pending at the mark and 5
// registered since, the last 5 are returned and the first 3 stay for the enclosing build.
std::vector<Ref<SceneObject>> Runtime::EndHeldBuild(std::size_t mark) {
    ENGINE_ASSERT(buildDepth_ > 0 && mark <= pendingObjects_.size(), "EndHeldBuild without BeginHeldBuild");
    --buildDepth_;
    std::vector<Ref<SceneObject>> held(pendingObjects_.begin() + static_cast<std::ptrdiff_t>(mark), pendingObjects_.end());
    pendingObjects_.resize(mark);
    return held;
}

void Runtime::PlaceHeld(std::vector<Ref<SceneObject>> objects) {
    BeginBuild();
    pendingObjects_.insert(pendingObjects_.end(), objects.begin(), objects.end());
    EndBuild();
}

Scene& Runtime::TargetScene() {
    if (!buildTargets_.empty()) return *buildTargets_.back();
    if (Scene* s = scenes.ActiveScene()) return *s;
    return scenes.Persistent();
}

void Runtime::RegisterObject(SceneObject& object) {
    if (buildDepth_ > 0) pendingObjects_.emplace_back(object);
    else object.pending_ = false;
}

// ---- Activation ----

void Runtime::ApplyActivation(SceneObject& object) {
    const Transform* parent = object.transform.Parent();
    // The parent's liveActive_ already sums up everything above it, so one look upwards is enough,
    // provided parents are settled before their children.
    const bool want = object.activeSelf_ && !object.pending_ && !object.destroying_ &&
                      (!parent || parent->Object().liveActive_);
    if (want != object.liveActive_) {
        object.liveActive_ = want;
        if (want) {
            // Walked by index because hooks may attach components, which can move the array. The
            // flag checks let a component that was already set up pass without a second call.
            for (std::size_t i = 0; i < object.components_.size(); ++i) {
                Component& c = *object.components_[i];
                if (c.destroying_) continue;
                if (!c.created_) {
                    c.created_ = true;
                    c.OnCreate();
                    // The hook switched the object off again, and that nested call has already
                    // dealt with the components and children, so this walk must end.
                    if (!object.liveActive_) return;
                }
                if (c.Enabled() && !c.liveEnabled_) {
                    c.liveEnabled_ = true;
                    c.OnEnable();
                    if (auto* b = dynamic_cast<Behaviour*>(&c)) QueueStart(*b);
                    if (!object.liveActive_) return;
                }
            }
        } else {
            for (std::size_t i = 0; i < object.components_.size(); ++i) {
                Component& c = *object.components_[i];
                if (c.liveEnabled_) {
                    c.liveEnabled_ = false;
                    c.OnDisable();
                }
                // Routines end with their object's deactivation; delayed calls go on.
                if (auto* b = dynamic_cast<Behaviour*>(&c)) scheduler.StopAllOf(b);
            }
        }
    }
    // Children are visited even if this object did not change, because one may have just lost its
    // pending flag. A child already in the right state gets no hooks.
    std::vector<Transform*> children = object.transform.Children();
    for (Transform* child : children) ApplyActivation(child->Object());
}

// Behaviours join the call lists even on an inactive object, which keeps creation order. The hooks
// are then left to ApplyActivation, which finds created_ still false.
void Runtime::OnComponentAttached(Component& component) {
    SceneObject& object = component.Object();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) RegisterBehaviour(*b);
    if (object.pending_ || !object.liveActive_) return;
    component.created_ = true;
    component.OnCreate();
    if (object.liveActive_ && component.Enabled() && !component.liveEnabled_ && !component.destroying_) {
        component.liveEnabled_ = true;
        component.OnEnable();
        if (auto* b = dynamic_cast<Behaviour*>(&component)) QueueStart(*b);
    }
}

// While the object is inactive nothing happens here, and ApplyActivation reads the setting later.
// Disabling a behaviour does not stop its routines here, whereas deactivating its object does.
void Runtime::OnBehaviourEnabledChanged(Behaviour& b) {
    SceneObject& object = b.Object();
    if (!object.liveActive_ || !b.created_ || b.destroying_) return;
    if (b.enabled_ && !b.liveEnabled_) {
        b.liveEnabled_ = true;
        b.OnEnable();
        QueueStart(b);
    } else if (!b.enabled_ && b.liveEnabled_) {
        b.liveEnabled_ = false;
        b.OnDisable();
    }
}

void Runtime::RegisterBehaviour(Behaviour& b) {
    for (std::size_t list = 0; list < calls_.size(); ++list) {
        if (!(b.frameHooks_ & kListHooks[list])) continue;
        b.callSlots_[list] = calls_[list].size();
        calls_[list].push_back(&b);
    }
}

void Runtime::UnregisterBehaviour(Behaviour& b) {
    for (std::size_t list = 0; list < calls_.size(); ++list) {
        std::vector<Behaviour*>& calls = calls_[list];
        const std::size_t slot = b.callSlots_[list];
        // The entry is set to null and not erased, because a RunCalls walk may be in progress and
        // erasing would shift the following behaviours under its index.
        if (slot < calls.size() && calls[slot] == &b) {
            calls[slot] = nullptr;
            behavioursDirty_ = true;
        }
    }
    scheduler.StopAllOf(&b);
    scheduler.CancelAllOf(&b);
}

void Runtime::CompactBehaviours() {
    if (!behavioursDirty_) return;
    for (std::size_t list = 0; list < calls_.size(); ++list) {
        std::vector<Behaviour*>& calls = calls_[list];
        std::size_t out = 0;
        for (Behaviour* b : calls) {
            if (!b) continue;
            // Survivors slide down in order and learn their new slots: A, null, B becomes A, B,
            // and B's slot goes from 2 to 1.
            b->callSlots_[list] = out;
            calls[out++] = b;
        }
        calls.resize(out);
    }
    behavioursDirty_ = false;
}

void Runtime::QueueStart(Behaviour& b) {
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    startQueue_.emplace_back(b);
}

void Runtime::RunPendingStarts() {
    // Starts may create objects whose starts join the queue; run those too.
    for (int guard = 0; !startQueue_.empty() && guard < 64; ++guard) {
        std::vector<Ref<Behaviour>> queue;
        // Starts requested by the ones below go into the emptied queue for the next round; after
        // 64 rounds they wait for the next call.
        queue.swap(startQueue_);
        for (const Ref<Behaviour>& r : queue) {
            Behaviour* b = r.Get();
            if (!b) continue;
            // Cleared even when the start is skipped, so a behaviour disabled while waiting can be
            // queued again once it is enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->liveEnabled_) continue;
            b->started_ = true;
            b->Start();
        }
    }
}

// ---- Destruction ----

void Runtime::QueueDestroy(SceneObject& object) {
    if (object.destroyQueued_ || object.destroying_) return;
    object.destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void Runtime::QueueDestroy(Component& component) {
    if (component.destroying_) return;
    componentDestroyQueue_.emplace_back(component);
}

namespace {
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform.Children()) CollectSubtree(c->Object(), out);
}
}  // namespace

void Runtime::DestroyNow(SceneObject& object) {
    if (object.destroying_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // Marking the whole subtree first makes a hook's DestroyNow on an object in it return at once,
    // and keeps ApplyActivation from bringing one back to life.
    for (SceneObject* o : subtree) o->destroying_ = true;
    std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());
    for (const Ref<SceneObject>& r : refs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.liveEnabled_) {
                c.liveEnabled_ = false;
                c.OnDisable();
            }
        }
        o->liveActive_ = false;
    }
    // OnDestroy runs only after the walk above has disabled the whole subtree, and only for
    // components whose OnCreate ran.
    for (const Ref<SceneObject>& r : refs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            if (c.created_) c.OnDestroy();
        }
    }
    // Children go first so that each detaches from a parent that still exists.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o) continue;
        std::unique_ptr<SceneObject> owned = o->scene_->Take(*o);
        owned.reset();
    }
}

void Runtime::DestroyNow(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    if (component.liveEnabled_) {
        component.liveEnabled_ = false;
        component.OnDisable();
    }
    if (component.created_) component.OnDestroy();
    SceneObject& o = component.Object();
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != o.components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        o.components_.erase(it);
        owned.reset();
    }
}

void Runtime::ProcessDestroyQueue() {
    // Destroy hooks may queue more; keep going until the queues are empty.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        std::vector<Ref<Component>> components;
        components.swap(componentDestroyQueue_);
        for (const Ref<Component>& r : components)
            if (Component* c = r.Get()) DestroyNow(*c);
        std::vector<Ref<SceneObject>> objects;
        objects.swap(destroyQueue_);
        for (const Ref<SceneObject>& r : objects)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
    for (Scene* s : scenes.Loaded()) s->Compact();
}

// ---- Finding ----

std::vector<SceneObject*> Runtime::AllObjects() const {
    std::vector<SceneObject*> out;
    for (Scene* s : scenes.Loaded()) {
        std::vector<SceneObject*> objects = s->Objects();
        out.insert(out.end(), objects.begin(), objects.end());
    }
    return out;
}

namespace {
bool PathMatches(const SceneObject& o, std::string_view path) {
    if (path.find('/') == std::string_view::npos) return o.Name() == path;
    // "Bar/Icon" matches "Hud/Bar/Icon" but not "Hud/SideBar/Icon", because the character before
    // the suffix must be a slash. The strict size test keeps that index in range.
    std::string full = o.Path();
    if (full == path) return true;
    return full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
           full[full.size() - path.size() - 1] == '/';
}
}  // namespace

SceneObject* Runtime::Find(std::string_view nameOrPath) const {
    for (SceneObject* o : AllObjects())
        if (o->ActiveInHierarchy() && PathMatches(*o, nameOrPath)) return o;
    return nullptr;
}

std::vector<SceneObject*> Runtime::FindByPath(std::string_view path, bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllObjects())
        if ((includeInactive || o->ActiveInHierarchy()) && PathMatches(*o, path)) out.push_back(o);
    return out;
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : AllObjects())
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) return o;
    return nullptr;
}

// The pointers hold only while the objects live; keep a Ref to carry one across frames.
std::vector<SceneObject*> Runtime::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllObjects())
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o);
    return out;
}

}  // namespace engine
