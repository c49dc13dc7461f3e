#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Behaviour;

class Scene;

// A named thing in a scene: tag, layer, active flag, transform and components.
class SceneObject : public Trackable {
public:
    ~SceneObject() override;

    // A new object in the scene being built, or else the active scene, under `parent` when given.
    static SceneObject& Create(std::string name, Transform* parent = nullptr);
    // A new object as the last child of this one.
    SceneObject& CreateChild(std::string name);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    // It and all its parents are active.
    bool ActiveInHierarchy() const { return liveActive_; }
    void SetActive(bool active);

    Scene& OwnerScene() const { return *scene_; }
    // Grows with every placement in a scene: within one scene, objects run in this order.
    std::uint64_t SceneOrder() const { return sceneOrder_; }
    // Names from the root down, joined with '/'.
    std::string Path() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        if constexpr (std::is_base_of_v<Behaviour, T>) ref.SetFrameHooks(T::template FrameHooksOf<T>());
        Attach(std::move(owned));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            // The exact type is the common case and a cheap test; a derived one needs the cast.
            if constexpr (std::is_base_of_v<Component, T>)
                if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // On this object or its descendants, depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !liveActive_ && !pending_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.Children())
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // On this object or the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Removes the object (and its children) at the end of this frame.
    static void Destroy(SceneObject& object);
    // Removes it after `seconds` of game time.
    static void Destroy(SceneObject& object, float seconds);
    // Removes the component at the end of this frame.
    static void Destroy(Component& component);
    static void DestroyImmediate(SceneObject& object);
    static void DestroyImmediate(Component& component);
    bool IsBeingDestroyed() const { return destroying_ || destroyQueued_; }

    // Keeps the object's root alive across scene loads.
    void DontDestroyOnLoad();

    Transform transform{*this};

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;

    SceneObject(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !liveActive_ && !pending_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform.Children()) child->Object().CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool liveActive_ = false;   // the active-in-hierarchy state last applied
    bool pending_ = true;       // still being built; hooks wait until it is placed
    bool destroying_ = false;
    bool destroyQueued_ = false;
    Scene* scene_;
    std::uint64_t sceneOrder_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
