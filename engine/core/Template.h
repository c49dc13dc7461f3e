#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Glm.h"

namespace engine {

class SceneObject;
class Transform;

// A named factory for an object tree. Instantiating builds the tree, places it,
// and only then runs the new components' creation hooks.
class Template {
public:
    using Builder = std::function<void(SceneObject& root)>;
    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& Name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }

    // A new copy at a world position and rotation, under `parent` when given.
    SceneObject& Instantiate(Vec3 position = Vec3(0.0f), Quat rotation = Quat(1, 0, 0, 0),
                             Transform* parent = nullptr) const;
    // A new copy as a child of `parent`, at the parent's origin.
    SceneObject& InstantiateUnder(Transform& parent) const;

private:
    std::string name_;
    Builder build_;
};

// Templates by name, registered by content at start-up.
class TemplateLibrary {
public:
    static void Register(const Template& t);
    // The template called `name`, or an empty one (and an error line) when there is none.
    static Template Find(std::string_view name);
    static bool Has(std::string_view name);
};

}  // namespace engine
