#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Opens external links (store pages, the privacy policy) in the system's browser.
class Links {
public:
    using Opener = std::function<bool(std::string_view url)>;

    // Opens `url` when it is an http or https address; anything else is refused with one
    // error line, so a setting can never make the platform run some other kind of target.
    // Without an opener (headless runs, tests) the link is only logged. True when handed on.
    static bool Open(std::string_view url);
    // The opener of this run: the windowed app sets the system browser.
    static void SetOpener(Opener opener);
    // Hands the address to the desktop's browser through SDL.
    static bool OpenWithSystemBrowser(std::string_view url);
    static bool IsWebAddress(std::string_view url);
};

}  // namespace engine
