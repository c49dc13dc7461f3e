/*
 * Keeps the registered scene descriptions, the loaded scenes and a queue of loads, and carries a
 * scene from the first to the second. Load and LoadAsync only append to the queue; Process works
 * from its front, building an immediate load in one go and an asynchronous one step by step in a
 * scene that stays out of the loaded list until Activate. Both paths meet in Install, which
 * applies the load mode and is the one place that adds to that list. The runtime learns from its
 * stack of build targets which scene new objects belong to, so each push needs its pop.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime)
    : runtime_(runtime), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, true)) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(SceneDesc desc) {
    ENGINE_ASSERT(!desc.name.empty() && (desc.build || desc.stages), "a scene needs a name and a builder");
    // A second description with the same name replaces the first and takes its place at the end of
    // the list.
    std::erase_if(descs_, [&](const SceneDesc& d) { return d.name == desc.name; });
    descs_.push_back(std::move(desc));
}

// Each entry is checked for name and aliases before the next one, so an earlier scene's alias wins
// over a later scene's name. The pointer aims into descs_ and may dangle after the next Register.
const SceneDesc* SceneManager::FindDesc(std::string_view nameOrAlias) const {
    for (const SceneDesc& d : descs_) {
        if (d.name == nameOrAlias) return &d;
        if (std::find(d.aliases.begin(), d.aliases.end(), nameOrAlias) != d.aliases.end()) return &d;
    }
    return nullptr;
}

// A negative index matches nothing, so scenes left at the default -1 can only be found by name.
const SceneDesc* SceneManager::FindDesc(int buildIndex) const {
    for (const SceneDesc& d : descs_)
        if (d.buildIndex == buildIndex && buildIndex >= 0) return &d;
    return nullptr;
}

std::vector<const SceneDesc*> SceneManager::Registered() const {
    std::vector<const SceneDesc*> out;
    for (const SceneDesc& d : descs_) out.push_back(&d);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->buildIndex < b->buildIndex; });
    return out;
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const SceneDesc* desc, std::string_view requested,
                                                    LoadMode mode, bool immediate) {
    auto op = std::make_shared<AsyncOperation>();
    // An unknown scene never enters the queue: the caller gets an operation that has already
    // failed.
    if (!desc) {
        Log::Error("scene", "unknown scene \"" + std::string(requested) + "\"");
        op->Fail("unknown scene");
        return op;
    }
    PendingLoad& load = pending_.emplace_back();
    load.desc = *desc;
    load.mode = mode;
    load.operation = op;
    load.immediate = immediate;
    return op;
}

void SceneManager::Load(std::string_view name, LoadMode mode) { Queue(FindDesc(name), name, mode, true); }

void SceneManager::Load(int buildIndex, LoadMode mode) {
    Queue(FindDesc(buildIndex), "#" + std::to_string(buildIndex), mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
    return Queue(FindDesc(name), name, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(int buildIndex, LoadMode mode) {
    return Queue(FindDesc(buildIndex), "#" + std::to_string(buildIndex), mode, false);
}

std::vector<Scene*> SceneManager::Loaded() const {
    std::vector<Scene*> out;
    for (const auto& s : loaded_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

Scene* SceneManager::Find(std::string_view nameOrAlias) const {
    const SceneDesc* desc = FindDesc(nameOrAlias);
    // Scenes carry the registered name, so an alias is translated first. With several copies
    // loaded, the earliest one is returned; the persistent scene is not searched.
    const std::string_view name = desc ? std::string_view(desc->name) : nameOrAlias;
    for (const auto& s : loaded_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void SceneManager::Unload(Scene& scene) {
    ENGINE_ASSERT(!scene.IsPersistent(), "the persistent scene is never unloaded");
    for (SceneObject* root : scene.RootObjects())
        if (Ref<SceneObject> r(root); r) runtime_.DestroyNow(*root);
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == loaded_.end()) return;
    // Holding the scene here keeps it alive until active_ has moved off it. With A and B loaded
    // and A active, unloading A makes B active; unloading B as well leaves null.
    std::unique_ptr<Scene> owned = std::move(*it);
    loaded_.erase(it);
    if (active_ == owned.get()) active_ = loaded_.empty() ? nullptr : loaded_.front().get();
}

void SceneManager::UnloadAll() {
    // Half-built scenes are in no other list, and clearing the queue alone would free their
    // objects without going through DestroyNow.
    for (PendingLoad& load : pending_) Discard(load);
    pending_.clear();
    while (!loaded_.empty()) Unload(*loaded_.back());
    for (SceneObject* root : persistent_->RootObjects()) runtime_.DestroyNow(*root);
    persistent_->Compact();
}

// Puts `build` first and drops empty stages, so no caller invokes an empty function: a build plus
// three stages, one of them empty, gives three steps.
std::vector<SceneStage> SceneManager::StepsOf(const SceneDesc& desc, LoadMode mode) {
    std::vector<SceneStage> steps;
    if (desc.build) steps.push_back(desc.build);
    if (desc.stages)
        for (SceneStage& stage : desc.stages(mode))
            if (stage) steps.push_back(std::move(stage));
    return steps;
}

// In Single mode the old scenes go before the new one is added, or the loop would unload that one
// too. An additive scene becomes active only when no other is.
Scene& SceneManager::Install(std::unique_ptr<Scene> scene, LoadMode mode) {
    if (mode == LoadMode::Single) {
        while (!loaded_.empty()) Unload(*loaded_.back());
    }
    loaded_.push_back(std::move(scene));
    Scene& installed = *loaded_.back();
    if (mode == LoadMode::Single || !active_) active_ = &installed;
    return installed;
}

Scene& SceneManager::BuildNow(const SceneDesc& desc, LoadMode mode) {
    // Installed before its steps run, so in Single mode the old scenes are already gone when the
    // first step starts.
    Scene& scene = Install(std::make_unique<Scene>(desc.name, desc.buildIndex), mode);
    runtime_.buildTargets_.push_back(&scene);
    runtime_.BeginBuild();
    for (const SceneStage& step : StepsOf(desc, mode)) step(scene);
    // Objects made by the new scene's creation hooks belong to it too.
    runtime_.EndBuild();
    runtime_.buildTargets_.pop_back();
    Log::Info("scene", "loaded \"" + desc.name + "\"");
    runtime_.SavePrefs();
    return scene;
}

void SceneManager::RunStep(PendingLoad& load) {
    // The steps are asked for once per load and kept, because they may share state through their
    // captures.
    if (!load.scene) {
        load.scene = std::make_unique<Scene>(load.desc.name, load.desc.buildIndex);
        load.steps = StepsOf(load.desc, load.mode);
    }
    if (load.stepsDone < load.steps.size()) {
        runtime_.buildTargets_.push_back(load.scene.get());
        const std::size_t mark = runtime_.BeginHeldBuild();
        load.steps[load.stepsDone](*load.scene);
        std::vector<Ref<SceneObject>> made = runtime_.EndHeldBuild(mark);
        runtime_.buildTargets_.pop_back();
        // The steps run in different frames, so their objects gather here as Refs until Activate
        // hands them over in one go.
        load.held.insert(load.held.end(), made.begin(), made.end());
        ++load.stepsDone;
    }
    // Without steps the load counts as fully built, which also avoids dividing by zero. With four
    // steps, the first gives 0.25, reported as 0.9 x 0.25 = 0.225.
    const float done = load.steps.empty() ? 1.0f
                                          : static_cast<float>(load.stepsDone) / static_cast<float>(load.steps.size());
    load.operation->SetProgress(kSceneLoadedProgress * done);
}

Scene& SceneManager::Activate(PendingLoad& load) {
    Scene& scene = Install(std::move(load.scene), load.mode);
    runtime_.buildTargets_.push_back(&scene);
    // Placed together, so creation hooks see the whole scene; what they make belongs to it too.
    runtime_.PlaceHeld(std::move(load.held));
    runtime_.buildTargets_.pop_back();
    scene.Compact();
    Log::Info("scene", "loaded \"" + scene.Name() + "\"");
    runtime_.SavePrefs();
    return scene;
}

// No scene means that no step has run, so there is nothing to destroy.
void SceneManager::Discard(PendingLoad& load) {
    if (!load.scene) return;
    for (SceneObject* root : load.scene->RootObjects()) runtime_.DestroyNow(*root);
    load.scene.reset();
}

// Goes past the queue: loads already waiting there stay and are handled by a later Process.
Scene& SceneManager::LoadNow(std::string_view name, LoadMode mode) {
    const SceneDesc* desc = FindDesc(name);
    ENGINE_ASSERT(desc != nullptr, "LoadNow needs a registered scene");
    return BuildNow(*desc, mode);
}

void SceneManager::Process() {
    // Loads run one after another; a held load keeps the later ones waiting. At most one
    // asynchronous step runs a frame, so a frame carries one share of the work.
    bool stepped = false;
    while (!pending_.empty()) {
        PendingLoad& load = pending_.front();
        if (load.immediate) {
            // Taken off the queue before building, so a load queued by one of the steps joins
            // behind the others and this same loop can reach it.
            PendingLoad done = std::move(load);
            pending_.pop_front();
            BuildNow(done.desc, done.mode);
            done.operation->Finish();
            continue;
        }
        if (!load.scene || load.stepsDone < load.steps.size()) {
            // A load of three steps returns below in its first two frames, then takes the third
            // step and may activate in the same call. An asynchronous load behind it stops here
            // until the next frame, while an immediate one still runs.
            if (stepped) return;
            RunStep(load);
            stepped = true;
            if (load.stepsDone < load.steps.size()) return;
        }
        if (!load.operation->AllowActivation()) return;
        PendingLoad done = std::move(load);
        pending_.pop_front();
        Activate(done);
        done.operation->Finish();
    }
}

}  // namespace engine
