/*
 * Derives the panel from two stored flags per achievement and turns a claim into coins. A refresh
 * reads the flags for each entry and gathers into canNotify whether the notification should show.
 * A claim writes the flags, updates that entry's images directly without a full refresh, then pays
 * the reward and copies the new balance to the main menu's text.
 */
#include "game/frontend/AchievementsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

namespace {

constexpr std::string_view kName = "AchievementsManager";

// Builds a label such as "achievements[2].claimButton", so a message can point to the exact entry
// in the scene.
std::string Field(const char* name, std::size_t i) {
    return "achievements[" + std::to_string(i) + "]." + name;
}

}  // namespace

// For achievement 3 this gives "Achievement3Available". The text and the numbering are the storage
// format: changing either, or reordering the list, detaches progress already stored.
std::string AchievementsManager::AvailableKey(int i) { return "Achievement" + std::to_string(i) + "Available"; }
std::string AchievementsManager::ClaimedKey(int i) { return "Achievement" + std::to_string(i) + "Claimed"; }

void AchievementsManager::OnEnable() { RefreshAchievements(); }

void AchievementsManager::RefreshAchievements() {
    engine::PreferenceStore& prefs = engine::Prefs();
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        const Achievements& a = achievements[i];
        const int n = static_cast<int>(i);
        // Claimed is tested first: an achievement earned again after its claim stays claimed.
        if (prefs.GetInt(ClaimedKey(n), 0) != 0) {
            menu::SetShown(a.claimedImage, true, kName, Field("claimedImage", i));
            menu::SetShown(a.claimButton, false, kName, Field("claimButton", i));
            continue;
        }
        menu::SetShown(a.claimedImage, false, kName, Field("claimedImage", i));
        // Only a stored 1 counts as earned, while for the claimed flag anything but 0 counts.
        const bool claimable = prefs.GetInt(AvailableKey(n), 0) == 1;
        menu::SetShown(a.claimButton, claimable, kName, Field("claimButton", i));
        if (claimable) canNotify = true;
    }
    menu::SetShown(notification, canNotify, kName, "notification");
    // Reset after use, because the loop only ever raises it; otherwise the notification would stay
    // on after the last claim.
    canNotify = false;
}

void AchievementsManager::ClaimAchievement(int i) {
    // The index comes from the button's binding in the scene, so it is checked before it reaches
    // the list or forms a key.
    if (i < 0 || i >= static_cast<int>(achievements.size())) {
        engine::Log::Error(kName, "no achievement " + std::to_string(i) + " to claim");
        return;
    }
    // Without the accessor the reward cannot be paid, so the achievement stays claimable.
    DatabaseManager* db = DatabaseManager::instance.Get();
    if (!menu::Present(db != nullptr, kName, "DatabaseManager")) return;
    engine::Log::Info(kName, "Claimed");
    engine::PreferenceStore& prefs = engine::Prefs();
    prefs.SetInt(ClaimedKey(i), 1);
    // Claimed alone would already keep the button hidden, as a refresh tests it first; clearing
    // this also withdraws the earned mark.
    prefs.SetInt(AvailableKey(i), 0);
    const auto entry = static_cast<std::size_t>(i);
    const Achievements& a = achievements[entry];
    menu::SetShown(a.claimButton, false, kName, Field("claimButton", entry));
    menu::SetShown(a.claimedImage, true, kName, Field("claimedImage", entry));
    db->AddCoins(a.reward);
    menu::SetShown(notification, false, kName, "notification");
    MainMenu* mainMenu = MainMenu::instance.Get();
    // Affects the display only: the coins are already added when the text is absent. The balance
    // is read back from the database, so it includes the reward.
    if (menu::Present(mainMenu && mainMenu->coinsText, kName, "MainMenu.coinsText"))
        mainMenu->coinsText->text = std::to_string(db->GetCoins());
}

}  // namespace game
