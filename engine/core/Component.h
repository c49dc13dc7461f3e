#pragma once

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;

// A part of one scene object. The engine calls its lifecycle hooks; only
// behaviours (components with an enabled flag) also get the per-frame calls.
class Component : public Trackable {
public:
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    Transform& ObjectTransform() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;

    // Enabled flag; plain components are always enabled.
    virtual bool Enabled() const { return true; }
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

protected:
    Component() = default;

    // Once, when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    // Whenever it becomes enabled and active (after OnCreate).
    virtual void OnEnable() {}
    // Whenever it stops being enabled and active (also before destruction).
    virtual void OnDisable() {}
    // Once, before the component goes away (only if OnCreate ran).
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;

    SceneObject* object_ = nullptr;
    bool created_ = false;       // OnCreate ran
    bool liveEnabled_ = false;   // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
};

}  // namespace engine
