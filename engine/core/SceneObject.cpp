/*
 * Implements scene objects, the scenes that own them and the shared part of components and
 * behaviours. A scene owns its objects in a flat list, while the hierarchy lives apart in the
 * plain pointers between transforms, so moving a subtree to another scene means handing over each
 * object in turn. Activation, destruction and registration are passed to the current Runtime,
 * routines and delayed calls to its scheduler. While an object is pending, changes to its flag or
 * parent are only recorded and activation is not applied.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() {
    // Components go first, while the object they belong to is still whole.
    while (!components_.empty()) components_.pop_back();
    // The children belong to their scene and not to this object, so here they only lose their
    // pointer to it.
    transform.DetachFromParent();
    for (Transform* child : transform.children_) child->parent_ = nullptr;
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    // A parent decides the scene, even while a different one is being built.
    Scene& scene = parent ? parent->Object().OwnerScene() : rt.TargetScene();
    // The constructor is private, which rules out std::make_unique.
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject& object = *owned;
    scene.Add(std::move(owned));
    if (parent) {
        object.transform.parent_ = parent;
        parent->children_.push_back(&object.transform);
    }
    rt.RegisterObject(object);
    // Objects start out pending, so this applies only when registering has cleared that flag;
    // otherwise activation waits until the object is placed.
    if (!object.pending_) rt.ApplyActivation(object);
    return object;
}

SceneObject& SceneObject::CreateChild(std::string name) { return Create(std::move(name), &transform); }

void SceneObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layers run from 0 to 31");
    layer_ = layer;
}

// Only the object's own flag is compared and stored, so a child under an inactive parent still
// remembers its setting.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!pending_) Runtime::Current().ApplyActivation(*this);
}

std::string SceneObject::Path() const {
    std::string path = name_;
    // Each ancestor is put in front: "C" becomes "B/C", then "A/B/C".
    for (const Transform* p = transform.Parent(); p; p = p->Parent()) path = p->Object().Name() + "/" + path;
    return path;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(!destroying_, "cannot add a component to an object being destroyed");
    // The owner is set before the runtime hears of the component, which may need to reach its
    // object from then on.
    component->object_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    Runtime::Current().OnComponentAttached(c);
}

void SceneObject::OnParentChanged() {
    Transform* parent = transform.Parent();
    // An object that loses its parent stays in the scene it is in; only a parent from another
    // scene moves it.
    if (parent && &parent->Object().OwnerScene() != scene_) {
        // The subtree moves to its new parent's scene.
        std::vector<SceneObject*> subtree{this};
        // The list grows while it is walked, which gathers all descendants level by level. An
        // index is used because push_back may move the elements.
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (Transform* c : subtree[i]->transform.Children()) subtree.push_back(&c->Object());
        Scene& target = parent->Object().OwnerScene();
        // Take runs before Add changes scene_, so each object leaves its old scene first. Its
        // transform links are untouched and the subtree keeps its shape.
        for (SceneObject* o : subtree) target.Add(o->scene_->Take(*o));
    }
    if (!pending_) Runtime::Current().ApplyActivation(*this);
}

void SceneObject::Destroy(SceneObject& object) { Runtime::Current().QueueDestroy(object); }

void SceneObject::Destroy(SceneObject& object, float seconds) {
    if (seconds <= 0.0f) {
        Destroy(object);
        return;
    }
    Runtime& rt = Runtime::Current();
    Ref<SceneObject> ref(object);
    // The call has no owner, so cancelling a behaviour's calls does not stop it. The Ref covers an
    // object that is gone before the time is up.
    rt.scheduler.Schedule(nullptr, [ref] {
        if (SceneObject* o = ref.Get()) Destroy(*o);
    }, rt.clock.time + seconds, 0.0, {});
}

void SceneObject::Destroy(Component& component) { Runtime::Current().QueueDestroy(component); }
void SceneObject::DestroyImmediate(SceneObject& object) { Runtime::Current().DestroyNow(object); }
void SceneObject::DestroyImmediate(Component& component) { Runtime::Current().DestroyNow(component); }

void SceneObject::DontDestroyOnLoad() {
    // Works on the whole tree: called on Gun in Player/Hand/Gun, it moves Player with everything
    // below it. The persistent scene is not in the manager's loaded list, so a Single load passes
    // it by.
    SceneObject& root = transform.Root().Object();
    Scene& persistent = Runtime::Current().scenes.Persistent();
    if (root.scene_ == &persistent) return;
    std::vector<SceneObject*> subtree{&root};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform.Children()) subtree.push_back(&c->Object());
    for (SceneObject* o : subtree) persistent.Add(o->scene_->Take(*o));
}

// ---- Scene ----

Scene::Scene(std::string name, int buildIndex, bool persistent)
    : name_(std::move(name)), buildIndex_(buildIndex), persistent_(persistent) {}

Scene::~Scene() = default;

void Scene::Add(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
    ++liveCount_;
}

// Searches slot by slot and leaves the found one in place as null, so the other objects keep their
// positions. Until Compact runs, the list may be longer than liveCount_, and readers have to skip
// the nulls.
std::unique_ptr<SceneObject> Scene::Take(SceneObject& object) {
    for (auto& slot : objects_) {
        if (slot.get() == &object) {
            --liveCount_;
            return std::move(slot);
        }
    }
    ENGINE_ASSERT(false, "object is not in this scene");
}

void Scene::Compact() {
    std::erase_if(objects_, [](const auto& o) { return o == nullptr; });
}

// The result is a snapshot: it does not change when roots are destroyed or moved, and its pointers
// last only as long as their objects.
std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o && !o->transform.Parent()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(liveCount_);
    for (const auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

// ---- Components ----

Component::~Component() = default;

Transform& Component::ObjectTransform() const { return object_->transform; }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }
bool Component::IsActiveAndEnabled() const { return liveEnabled_; }

Behaviour::~Behaviour() {
    // A behaviour may be destroyed while no runtime is current, so null is expected here.
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->UnregisterBehaviour(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime::Current().OnBehaviourEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // This reads the state last applied, so a pending object counts as inactive too. The refused
    // routine is dropped and the caller gets an empty handle.
    if (!Object().ActiveInHierarchy()) {
        Log::Error("routine", "cannot start a routine on inactive object \"" + Object().Path() + "\"");
        return {};
    }
    return Runtime::Current().scheduler.Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { Runtime::Current().scheduler.Stop(handle); }
void Behaviour::StopAllRoutines() { Runtime::Current().scheduler.StopAllOf(this); }
bool Behaviour::IsRunning(RoutineHandle handle) const { return Runtime::Current().scheduler.IsRunning(handle); }

DelayedCallHandle Behaviour::Invoke(std::function<void()> call, float seconds, std::string name) {
    Runtime& rt = Runtime::Current();
    // A negative delay counts as zero. At time 10, a delay of 2 is due at 12 and one of -1 at 10;
    // even then the call waits for the scheduler's next RunDueCalls. Interval 0 marks a call that
    // runs once.
    return rt.scheduler.Schedule(this, std::move(call), rt.clock.time + std::max(0.0f, seconds), 0.0,
                                 std::move(name));
}

DelayedCallHandle Behaviour::InvokeRepeating(std::function<void()> call, float seconds, float interval,
                                             std::string name) {
    // The scheduler takes an interval of zero as a single call, so it cannot stand for a repeating
    // one.
    ENGINE_ASSERT(interval > 0.0f, "a repeating call needs an interval above zero");
    Runtime& rt = Runtime::Current();
    return rt.scheduler.Schedule(this, std::move(call), rt.clock.time + std::max(0.0f, seconds), interval,
                                 std::move(name));
}

void Behaviour::CancelInvoke(DelayedCallHandle handle) { Runtime::Current().scheduler.Cancel(handle); }
void Behaviour::CancelInvoke(std::string_view name) { Runtime::Current().scheduler.CancelNamed(this, name); }
void Behaviour::CancelInvoke() { Runtime::Current().scheduler.CancelAllOf(this); }
bool Behaviour::IsInvoking(std::string_view name) const { return Runtime::Current().scheduler.HasCalls(this, name); }
bool Behaviour::IsInvoking() const { return Runtime::Current().scheduler.HasCalls(this); }

}  // namespace engine
