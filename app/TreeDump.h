#pragma once

#include <iosfwd>

namespace engine {
class Runtime;
class PreferenceStore;
}

namespace app {

// Prints every loaded scene's objects, indented by depth, with tag, state and components.
void DumpTree(const engine::Runtime& runtime, std::ostream& out);
// Prints every stored key with its type and value, sorted by key.
void DumpPrefs(const engine::PreferenceStore& prefs, std::ostream& out);

}  // namespace app
