#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens external links (store pages, the privacy policy) with the desktop's opener.
class Links {
public:
    // Starts a program from its argument list (argv[0] is looked up on PATH); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Hands `url` to the launcher as {"xdg-open", url} when it is an https address or a
    // store address ("market://..."). A refused address, a failed start or a run without a
    // launcher (headless, tests) writes one "links" line and returns false; the game goes on.
    static bool Open(std::string_view url);
    // The launcher of this run; an empty one (the default) opens nothing. Only the windowed app sets the real one.
    static void SetLauncher(Launcher launcher);
    // Starts `argv` directly, with no shell and without waiting for it; its exit is reaped, so no zombie stays.
    static bool SpawnDetached(const std::vector<std::string>& argv);
    // True for "https://..." and "market://..." with something after the scheme and no spaces or
    // control bytes, and not starting with '-' (which the opener would read as a flag).
    static bool IsOpenable(std::string_view url);
};

}  // namespace engine
