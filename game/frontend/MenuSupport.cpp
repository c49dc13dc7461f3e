/*
 * Small helpers shared by the menu screens, written so that a screen with missing pieces keeps
 * working. Present is the common check for scene references: it logs a missing one and returns
 * false, and SetShown builds on it. The only state kept is the set of names already reported,
 * which lasts for the whole run.
 */
#include "game/frontend/MenuSupport.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AppControl.h"
#include "engine/platform/Links.h"
#include "engine/platform/Screen.h"
#include "game/sound/SoundManager.h"

namespace game::menu {

bool Present(bool present, std::string_view owner, std::string_view field) {
    if (present) return true;
    // Being static, the set is shared by all callers. The owner is part of the key, so the same
    // field name in two classes gets one line each.
    static std::set<std::string> reported;
    std::string name = std::string(owner) + "." + std::string(field);
    if (reported.insert(name).second) engine::Log::Error("frontend", name + " is not set in the scene");
    return false;
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown, std::string_view owner,
              std::string_view field) {
    if (Present(static_cast<bool>(object), owner, field)) object->SetActive(shown);
}

void PlayClick() {
    // The sound manager may be absent (a screen built on its own); that is not a fault.
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound();
}

void OpenLink(std::string_view address) {
    if (address.empty()) {
        engine::Log::Info("frontend", "no address is set for this link");
        return;
    }
    engine::Links::Open(address);
}

void QuitApplication() { engine::AppControl::Quit(); }

int SaturatingAdd(int a, int b) {
    // The sum is formed in long long, where two ints cannot overflow, and then clamped: 2147483647
    // + 1 gives 2147483648, which comes back as 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void KeepScreenAwake() { engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep); }

}  // namespace game::menu
