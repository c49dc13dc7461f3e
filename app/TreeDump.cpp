/*
 * Writes the runtime's state as text without changing it: the objects of the loaded scenes and the
 * stored preferences. For the tree, each root object is handed to a function that prints one line
 * and then calls itself for the children, so a parent comes before its descendants.
 */
#include "app/TreeDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"

namespace app {
namespace {

// typeid on a reference to a polymorphic class gives the object's actual class, not Component. The
// demangled text is allocated with malloc, hence std::free as the deleter; if demangling fails the
// raw name is used.
std::string TypeName(const engine::Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "game::GamePlayScript" prints as "GamePlayScript".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void DumpObject(const engine::SceneObject& o, int depth, std::ostream& out) {
    // Roots are indented by 2 spaces, under their scene's line, and an object at depth 3 by 8.
    out << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << o.Name();
    if (o.Tag() != "Untagged") out << " [" << o.Tag() << "]";
    if (!o.ActiveSelf()) out << " (inactive)";
    if (!o.Components().empty()) {
        out << " {";
        bool first = true;
        for (const auto& c : o.Components()) {
            out << (first ? "" : ", ") << TypeName(*c);
            if (!c->Enabled()) out << " (disabled)";
            first = false;
        }
        out << "}";
    }
    out << "\n";
    for (const engine::Transform* child : o.transform.Children()) DumpObject(child->Object(), depth + 1, out);
}

}  // namespace

void DumpTree(const engine::Runtime& runtime, std::ostream& out) {
    for (const engine::Scene* scene : runtime.scenes.Loaded()) {
        out << "scene \"" << scene->Name() << "\"\n";
        for (const engine::SceneObject* root : scene->RootObjects()) DumpObject(*root, 0, out);
    }
}

void DumpPrefs(const engine::PreferenceStore& prefs, std::ostream& out) {
    for (const std::string& key : prefs.Keys()) {
        auto type = prefs.TypeOf(key);
        // A key with no known type prints "?"; whatever is neither Int nor Float counts as text.
        const char* typeName = !type ? "?"
                               : *type == engine::PreferenceStore::Type::Int   ? "int"
                               : *type == engine::PreferenceStore::Type::Float ? "float"
                                                                                : "text";
        out << "  " << key << " " << typeName << " " << prefs.ValueText(key) << "\n";
    }
}

}  // namespace app
