#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Input.h"

namespace engine {

class Behaviour;
class Component;
class PreferenceStore;
class Scene;
class SceneObject;

// A module that takes part in the frame (physics, animation, UI, audio, rendering).
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    // After input was read, before the physics steps (pointer dispatch).
    virtual void OnInput() {}
    // Inside each physics step, after the behaviours' physics-step calls.
    virtual void OnSimulate(float /*stepSeconds*/) {}
    // After the after-update calls: animation and inverse kinematics.
    virtual void OnAnimate(float /*deltaSeconds*/) {}
    virtual void OnRender() {}
    // Last step of the frame.
    virtual void OnFrameEnd() {}
};

struct RuntimeOptions {
    std::uint64_t seed = 1;
    // Where the preference store and the log file live; none keeps both off.
    std::optional<std::filesystem::path> dataFolder;
    float physicsStep = 0.02f;
};

// One running game: objects, scenes, time, routines, input, random, preferences.
// Exactly one exists at a time; engine and game code reach it through Current().
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();

    // One frame in engine order; `realSeconds` is the frame's real length.
    void Frame(float realSeconds);

    void AddSystem(RuntimeSystem& system);
    void RemoveSystem(RuntimeSystem& system);

    // The runtime's own instance of a system type, made and attached on first use
    // and destroyed with the runtime, after every scene has been unloaded.
    template <typename T>
    T& System() {
        for (auto& [type, system] : ownedSystems_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*system);
        std::unique_ptr<T> owned;
        if constexpr (std::is_constructible_v<T, Runtime&>) owned = std::make_unique<T>(*this);
        else owned = std::make_unique<T>();
        T& ref = *owned;
        ownedSystems_.emplace_back(std::type_index(typeid(T)), std::move(owned));
        AddSystem(ref);
        return ref;
    }
    template <typename T>
    T* FindSystem() const {
        for (auto& [type, system] : ownedSystems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
        return nullptr;
    }

    PreferenceStore& Prefs();
    bool HasPrefs() const { return prefs_ != nullptr; }
    const std::optional<std::filesystem::path>& DataFolder() const { return options_.dataFolder; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Objects created between Begin and End are placed together at End.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }
    Scene& TargetScene();

    // Active objects whose name (or path suffix, with '/') matches; the first one.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Objects whose path is `path` or ends with "/" + `path`, active or not.
    std::vector<SceneObject*> FindByPath(std::string_view path, bool includeInactive = true) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<SceneObject*> AllObjects() const;

    Clock clock;
    Input input;
    Random random;
    Scheduler scheduler;
    SceneManager scenes;

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class SceneManager;
    friend class Scene;

    // A build whose objects stay pending at its end, handed back for a later PlaceHeld
    // (a scene loaded in steps); the mark separates them from an enclosing build's objects.
    std::size_t BeginHeldBuild();
    std::vector<Ref<SceneObject>> EndHeldBuild(std::size_t mark);
    // Places held objects together, as EndBuild places a build's.
    void PlaceHeld(std::vector<Ref<SceneObject>> objects);
    void RegisterObject(SceneObject& object);
    void ApplyActivation(SceneObject& object);
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void RunPendingStarts();
    void OnComponentAttached(Component& component);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);
    void QueueDestroy(SceneObject& object);
    void QueueDestroy(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void ProcessDestroyQueue();
    void CompactBehaviours();
    template <typename Call>
    void RunCalls(std::size_t list, Call call);
    void SavePrefs();
    std::vector<RuntimeSystem*> SystemsSnapshot() const;

    RuntimeOptions options_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::vector<RuntimeSystem*> systems_;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeSystem>>> ownedSystems_;
    // The behaviours that have each frame call (physics step, frame, after frame), in
    // creation order, null where one was removed: the frame walks only these.
    std::array<std::vector<Behaviour*>, 3> calls_;
    bool behavioursDirty_ = false;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Scene*> buildTargets_;
    int buildDepth_ = 0;
    bool quitRequested_ = false;
    Runtime* previous_ = nullptr;
};

// The current runtime's preference store.
PreferenceStore& Prefs();

}  // namespace engine

#include "engine/core/RuntimeFind.inl"
