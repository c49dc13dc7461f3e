/*
 * Counts rewarded videos toward fixed tiers and pays coins when a tier is complete. WatchVideoAd
 * leaves the chosen tier in GameConstants::watchVideoAdCount, and WatchVideoCompleted looks it up
 * there, so the choice must come first. Init_WatchVideos copies the stored counts into the static
 * counters and redraws the texts. kTiers and PartsOf are matched by index and must keep the same
 * order.
 */
#include "game/frontend/WatchVideoStore.h"

#include <array>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardKind.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/MainMenuScript.h"
#include "game/frontend/MenuSupport.h"
#include "game/ride/GameConstants.h"

namespace game {

namespace {

constexpr std::string_view kName = "WatchVideoStore";

struct Tier {
    // Also the number that identifies the tier in lookups, so no two entries may share it.
    int videos;
    int reward;  // coins
    const char* key;
};

// In the order the texts and counters are refreshed.
constexpr std::array<Tier, 6> kTiers{{
    {1, 50, "WatchVideo1"},
    {2, 150, "WatchVideo2"},
    {3, 250, "WatchVideo3"},
    {4, 500, "WatchVideo4"},
    {5, 1000, "WatchVideo5"},
    {10, 5000, "WatchVideo10"},
}};

// The counter, text and text's field name of tier entry `i`.
struct TierParts {
    // Refers to the static counter itself, so a write through it changes the store's count.
    int& counter;
    const engine::Ref<engine::Text>& text;
    const char* field;
};

TierParts PartsOf(WatchVideoStore& s, std::size_t i) {
    switch (i) {
        case 0: return {WatchVideoStore::wV1, s.watchVideo1, "watchVideo1"};
        case 1: return {WatchVideoStore::wV2, s.watchVideo2, "watchVideo2"};
        case 2: return {WatchVideoStore::wV3, s.watchVideo3, "watchVideo3"};
        case 3: return {WatchVideoStore::wV4, s.watchVideo4, "watchVideo4"};
        case 4: return {WatchVideoStore::wV5, s.watchVideo5, "watchVideo5"};
        // Serves index 5, the last tier. An entry added to kTiers needs its own case, or it would
        // share this counter and text.
        default: return {WatchVideoStore::wV10, s.watchVideo10, "watchVideo10"};
    }
}

}  // namespace

void WatchVideoStore::OnCreate() { _instance = this; }

void WatchVideoStore::OnEnable() { Init_WatchVideos(); }

// WatchVideoAd takes 0 to mean "no such tier", so each tier's reward has to be above 0.
int WatchVideoStore::RewardOf(int tier) {
    for (const Tier& t : kTiers)
        if (t.videos == tier) return t.reward;
    return 0;
}

void WatchVideoStore::Init_WatchVideos() {
    engine::PreferenceStore& prefs = engine::Prefs();
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        const TierParts parts = PartsOf(*this, i);
        parts.counter = prefs.GetInt(kTiers[i].key, 0);
        if (menu::Present(static_cast<bool>(parts.text), kName, parts.field))
            parts.text->text = std::to_string(parts.counter) + "/" + std::to_string(kTiers[i].videos);
    }
}

void WatchVideoStore::WatchVideoAd(int tier) {
    if (RewardOf(tier) == 0) return;
    GameConstants::watchVideoAdCount = tier;
    Data_Nal::AdType = ToAdType(RewardKind::WatchVideoStore);
    if (menu::Present(static_cast<bool>(RewardedAdsController::Instance), kName, "RewardedAdsController"))
        RewardedAdsController::Instance->ShowRewardedAd();
}

void WatchVideoStore::WatchVideoCompleted() {
    const int tier = GameConstants::watchVideoAdCount;
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        if (kTiers[i].videos != tier) continue;
        engine::PreferenceStore& prefs = engine::Prefs();
        int& counter = PartsOf(*this, i).counter;
        counter = menu::SaturatingAdd(counter, 1);
        // For tier 3 with 2 counted, the counter becomes 3, 250 coins are added and the text
        // returns to "0/3".
        if (counter >= tier) {
            prefs.SetInt("Coins", menu::SaturatingAdd(prefs.GetInt("Coins", 0), kTiers[i].reward));
            counter = 0;
        }
        // Has to come before Init_WatchVideos, which overwrites the counter with the stored value
        // and would otherwise lose this video.
        prefs.SetInt(kTiers[i].key, counter);
        Init_WatchVideos();
        if (menu::Present(static_cast<bool>(MainMenuScript::_instance), kName, "MainMenuScript"))
            MainMenuScript::_instance->InitializeCoins();
        return;
    }
}

}  // namespace game
