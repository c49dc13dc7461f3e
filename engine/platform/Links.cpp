#include "engine/platform/Links.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
Links::Opener& CurrentOpener() {
    static Links::Opener opener;
    return opener;
}
}  // namespace

bool Links::IsWebAddress(std::string_view url) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;  // no spaces or controls
    return true;
}

bool Links::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Error("links", "refused to open \"" + std::string(url) + "\": not an http or https address");
        return false;
    }
    Log::Info("links", "open " + std::string(url));
    if (!CurrentOpener()) return true;
    return CurrentOpener()(url);
}

void Links::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

bool Links::OpenWithSystemBrowser(std::string_view url) {
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("links", "could not open \"" + address + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
