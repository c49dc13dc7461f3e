#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// A loaded scene: it owns its objects, kept in creation order.
class Scene : public Trackable {
public:
    // Out of line: the objects it owns are only declared here.
    Scene(std::string name, int buildIndex, bool persistent = false);
    ~Scene() override;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    // The scene that holds objects kept across loads; it is never unloaded.
    bool IsPersistent() const { return persistent_; }

    std::vector<SceneObject*> RootObjects() const;
    std::vector<SceneObject*> Objects() const;
    std::size_t ObjectCount() const { return liveCount_; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class SceneManager;
    void Add(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Take(SceneObject& object);
    void Compact();

    std::string name_;
    int buildIndex_;
    bool persistent_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t liveCount_ = 0;
};

}  // namespace engine
