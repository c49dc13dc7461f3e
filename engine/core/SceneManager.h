#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Scene;
class Runtime;

enum class LoadMode { Single, Additive };

// How a scene is made: its name, build index, other names that load it, and the builder.
struct SceneDesc {
    std::string name;
    int buildIndex = -1;
    std::function<void(Scene&)> build = {};
    std::vector<std::string> aliases = {};
};

// Registered scenes and the loaded ones. Loads complete in the frame's
// scene-activation step, after deferred destruction.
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
    // Loads over a few frames: progress 0 to 0.9, held there while activation is
    // not allowed, then 1 once the scene is active. Unknown names give a failed operation.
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

    // Builds a registered scene now (for tests and the start of the program).
    Scene& LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);

    // Frame step: advance loads and activate the ones that may.
    void Process();
    void UnloadAll();

private:
    struct PendingLoad {
        const SceneDesc* desc;
        LoadMode mode;
        std::shared_ptr<AsyncOperation> operation;
        bool immediate;
        int framesLoading;
    };
    Scene& Activate(const SceneDesc& desc, LoadMode mode);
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
