/*
 * Decides once, at Start, whether the ride has advert breaks: mode 0 sets a repeating timer, and
 * another mode only logs. Each tick starts a Countdown routine that shows the panel, then swaps it
 * for the advert object.
 */
#include "game/ads/FreeModeAdLoading.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

namespace {

constexpr const char* kName = "FreeModeAdLoading";

// Without a DatabaseManager the saved preference decides, and a missing one counts as 0, the free
// ride.
int StoredMode() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentMode();
    return engine::Prefs().GetInt("Mode", 0);
}

}  // namespace

void FreeModeAdLoading::Start() {
    if (StoredMode() != 0) {
        engine::Log::Info(kName, "Ad Load Career Mode");
        return;
    }
    // The interval is also the first delay, so no break comes at the start of the ride. A
    // countdown lasts about 5 s, so it ends well before the next tick.
    InvokeRepeating([this] { checkAd(); }, kIntervalSeconds, kIntervalSeconds, "checkAd");
    engine::Log::Info(kName, "Ad Load Free Mode");
}

void FreeModeAdLoading::checkAd() { StartRoutine(Countdown()); }

engine::Routine FreeModeAdLoading::Countdown() {
    // A missing text is skipped, and the countdown goes on without it.
    const auto say = [this](const char* text) {
        if (menu::Present(static_cast<bool>(Loadtext), kName, "Loadtext")) Loadtext->text = text;
    };
    menu::SetShown(Panel, true, kName, "Panel");
    say("Ad Loading 3 ...");
    co_await engine::WaitSeconds(1.0f);
    say("Ad Loading 2 ...");
    co_await engine::WaitSeconds(1.0f);
    say("Ad Loading 1 ...");
    co_await engine::WaitSeconds(1.0f);
    say("");
    menu::SetShown(AdObject, true, kName, "AdObject");
    menu::SetShown(Panel, false, kName, "Panel");
    co_await engine::WaitSeconds(2.0f);
    // Hidden again, so that the next countdown's showing enables its advert once more.
    menu::SetShown(AdObject, false, kName, "AdObject");
}

}  // namespace game
