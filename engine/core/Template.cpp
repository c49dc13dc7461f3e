/*
 * Builds object trees from named builder functions and keeps a process-wide library of them.
 * Instantiate brackets creation, building and placement between BeginBuild and EndBuild.
 */
#include "engine/core/Template.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneObject& Template::Instantiate(Vec3 position, Quat rotation, Transform* parent) const {
    ENGINE_ASSERT(static_cast<bool>(build_), "instantiated an empty template");
    Runtime& rt = Runtime::Current();
    rt.BeginBuild();
    SceneObject& root = SceneObject::Create(name_, parent);
    build_(root);
    // Placed after the builder has run, so a position or rotation the builder gave the root itself
    // is overwritten; its scale stays.
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    rt.EndBuild();
    return root;
}

SceneObject& Template::InstantiateUnder(Transform& parent) const {
    return Instantiate(parent.Position(), parent.Rotation(), &parent);
}

namespace {
std::map<std::string, Template, std::less<>>& Library() {
    // Constructed on first use, so it exists however early a template is registered.
    static std::map<std::string, Template, std::less<>> library;
    return library;
}
}  // namespace

// Registering a name again replaces the earlier template.
void TemplateLibrary::Register(const Template& t) { Library()[t.Name()] = t; }

Template TemplateLibrary::Find(std::string_view name) {
    auto it = Library().find(name);
    if (it == Library().end()) {
        Log::Error("template", "unknown template \"" + std::string(name) + "\"");
        return {};
    }
    return it->second;
}

bool TemplateLibrary::Has(std::string_view name) { return Library().find(name) != Library().end(); }

}  // namespace engine
