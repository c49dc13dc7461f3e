#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;
class SceneObject;
class Runtime;

enum class LoadMode { Single, Additive };

// One step of a scene's build.
using SceneStage = std::function<void(Scene&)>;

// How a scene is made: its name, build index, other names that load it, and the builder.
struct SceneDesc {
    std::string name;
    int buildIndex = -1;
    std::function<void(Scene&)> build = {};
    std::vector<std::string> aliases = {};
    // The build in steps, made afresh for each load so that the steps can share what they
    // make through their captures. They run after `build` when both are given. Steps of an
    // asynchronous load run while the loaded scenes go on; `mode` tells whether those stay.
    std::function<std::vector<SceneStage>(LoadMode mode)> stages = {};
};

// Registered scenes and the loaded ones. Loads complete in the frame's
// scene-activation step, after deferred destruction. An asynchronous load runs one
// build step a frame while the loaded scenes go on; what the steps make stays pending
// (not active, not updated, not drawn, not found) until the scene activates, when it is
// placed all together as a build in one step is.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void Register(SceneDesc desc);
    const SceneDesc* FindDesc(std::string_view nameOrAlias) const;
    const SceneDesc* FindDesc(int buildIndex) const;
    std::vector<const SceneDesc*> Registered() const;

    // Loads at the end of this frame. An unknown name logs an error and loads nothing.
    void Load(std::string_view name, LoadMode mode = LoadMode::Single);
    void Load(int buildIndex, LoadMode mode = LoadMode::Single);
    // Loads one build step a frame: progress 0.9 x steps done / steps, held at 0.9 while
    // activation is not allowed, then 1 once the scene is active (in the frame of the last
    // step when allowed). Unknown names give a failed operation.
    std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex, LoadMode mode = LoadMode::Single);

    Scene* ActiveScene() const { return active_; }
    void SetActiveScene(Scene& scene) { active_ = &scene; }
    // Loaded scenes in load order; the persistent scene comes last.
    std::vector<Scene*> Loaded() const;
    Scene* Find(std::string_view nameOrAlias) const;
    bool IsLoaded(std::string_view nameOrAlias) const { return Find(nameOrAlias) != nullptr; }
    Scene& Persistent() { return *persistent_; }
    // Removes a loaded scene and its objects now.
    void Unload(Scene& scene);

    // Builds a registered scene now, every step at once (for tests and the start of the program).
    Scene& LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
    // True while a load is queued or under way.
    bool Loading() const { return !pending_.empty(); }

    // Frame step: advance loads and activate the ones that may.
    void Process();
    void UnloadAll();

private:
    struct PendingLoad {
        SceneDesc desc;  // a copy: registering more scenes may move the registered ones
        LoadMode mode = LoadMode::Single;
        std::shared_ptr<AsyncOperation> operation;
        bool immediate = false;
        std::unique_ptr<Scene> scene;  // made at the first step, loaded at activation
        std::vector<SceneStage> steps;
        std::size_t stepsDone = 0;
        std::vector<Ref<SceneObject>> held;  // made by the steps so far, still pending
    };
    static std::vector<SceneStage> StepsOf(const SceneDesc& desc, LoadMode mode);
    Scene& BuildNow(const SceneDesc& desc, LoadMode mode);
    void RunStep(PendingLoad& load);
    Scene& Activate(PendingLoad& load);
    void Discard(PendingLoad& load);
    Scene& Install(std::unique_ptr<Scene> scene, LoadMode mode);
    std::shared_ptr<AsyncOperation> Queue(const SceneDesc* desc, std::string_view requested, LoadMode mode,
                                          bool immediate);

    Runtime& runtime_;
    std::vector<SceneDesc> descs_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::deque<PendingLoad> pending_;
};

}  // namespace engine
