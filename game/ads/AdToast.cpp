/*
 * Shows each message while keeping the latest text and a running count in file-level variables,
 * which have no lock, so calls belong on one thread.
 */
#include "game/ads/AdToast.h"

#include "engine/core/Log.h"
#include "packages/toast/Toast.h"

namespace game {

namespace {
std::string last;
int count = 0;
}  // namespace

void AdToast::Show(const std::string& text) {
    last = text;
    ++count;
    engine::Log::Info("Toast", text);
    packages::toast::Toast::Show(text);
}

const std::string& AdToast::Last() { return last; }

int AdToast::Count() { return count; }

void AdToast::Clear() {
    last.clear();
    count = 0;
}

}  // namespace game
