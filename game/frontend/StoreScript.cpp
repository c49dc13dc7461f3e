/*
 * Shows rows of rewarded videos, counts the videos watched for each in the preference store and
 * pays coins when a row is complete. ShowRewardedAd leaves the row number in CurrentVideoNo, and
 * WatchStatus, which takes no argument, reads it back to count, pay and redraw, so the choice has
 * to come first. Start draws every row from the stored counts.
 */
#include "game/frontend/StoreScript.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardKind.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/MenuSupport.h"
#include "game/persistence/DatabaseManager.h"

namespace game {

namespace {

constexpr std::string_view kName = "StoreScript";

std::string KeyOf(int rowNumber) { return "GetWatchVideo" + std::to_string(rowNumber); }

// Gives a pointer into `list` itself, or null when the list is too short or the entry is unset, so
// one test at the caller covers both. The pointer holds only as long as the vector is not resized.
template <typename T>
const engine::Ref<T>* Entry(const std::vector<engine::Ref<T>>& list, std::size_t i, std::string_view field) {
    if (!menu::Present(i < list.size() && list[i], kName, std::string(field) + "[" + std::to_string(i) + "]"))
        return nullptr;
    return &list[i];
}

}  // namespace

void StoreScript::Start() {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int coins = DatabaseManager::instance ? DatabaseManager::instance->GetCoins() : prefs.GetInt("Coins", 0);
    ShowBalance(coins, false);
    // Keys count from 1 while the arrays count from 0, so entry 0 reads "GetWatchVideo1".
    nextvideoNo = 1;
    instance = this;
    for (std::size_t i = 0; i < numberOfvideo.size(); ++i) {
        ShowRow(i, prefs.GetInt(KeyOf(nextvideoNo), 0));
        ++nextvideoNo;
    }
    for (std::size_t i = 0; i < reward.size(); ++i)
        if (const auto* text = Entry(rewardText, i, "rewardText")) (*text)->text = std::to_string(reward[i]);
}

void StoreScript::ShowRewardedAd(int no) {
    CurrentVideoNo = no;
    Data_Nal::AdType = ToAdType(RewardKind::StoreRow);
    if (menu::Present(static_cast<bool>(RewardedAdsController::Instance), kName, "RewardedAdsController"))
        RewardedAdsController::Instance->ShowRewardedAd();
}

void StoreScript::WatchStatus() {
    // A number no row carries is a fault of the scene's buttons; it must not index past the rows.
    const int row = CurrentVideoNo - 1;
    // Both arrays are checked because both are indexed below. The initial CurrentVideoNo of 0
    // gives row -1 and is turned away here too.
    if (row < 0 || row >= static_cast<int>(numberOfvideo.size()) || row >= static_cast<int>(reward.size())) {
        engine::Log::Error(kName, "no store row " + std::to_string(CurrentVideoNo) + " to count the video on");
        return;
    }
    const auto i = static_cast<std::size_t>(row);
    engine::PreferenceStore& prefs = engine::Prefs();
    const std::string key = KeyOf(CurrentVideoNo);
    int count = menu::SaturatingAdd(prefs.GetInt(key, 0), 1);
    // Stored before any payment, so the video still counts if the payment can't be made. With 3
    // videos asked and 2 stored, count becomes 3, the coins are added, 0 is stored and the row
    // shows "0 / 3".
    prefs.SetInt(key, count);
    // Reached or passed: a count stored above the row's number (the row asked for fewer
    // videos once) pays too, instead of counting on for ever.
    if (count >= numberOfvideo[i]) {
        DatabaseManager* db = DatabaseManager::instance.Get();
        // Without the accessor nothing can be paid, so the count is kept for the next video.
        if (menu::Present(db != nullptr, kName, "DatabaseManager")) {
            db->AddCoins(reward[i]);
            count = 0;
            prefs.SetInt(key, count);
        }
    }
    ShowRow(i, prefs.GetInt(key, 0));
    ShowBalance(DatabaseManager::instance ? DatabaseManager::instance->GetCoins() : prefs.GetInt("Coins", 0), true);
}

void StoreScript::ShowRow(std::size_t row, int count) {
    // The row is not checked here: callers must pass an index inside numberOfvideo.
    const int videos = numberOfvideo[row];
    if (const auto* text = Entry(watchvideoCount, row, "watchvideoCount"))
        (*text)->text = std::to_string(count) + " / " + std::to_string(videos);
    // The casts keep the fraction, so 1 of 4 gives 0.25 where integer division would give 0. A row
    // asking for no videos shows an empty bar instead of dividing by zero.
    if (row < watchvideoFill.size() && watchvideoFill[row])
        watchvideoFill[row]->SetFillAmount(videos > 0 ? static_cast<float>(count) / static_cast<float>(videos) : 0.0f);
}

void StoreScript::ShowBalance(int coins, bool both) {
    const std::string shown = std::to_string(coins);
    if (menu::Present(static_cast<bool>(money), kName, "money")) money->text = shown;
    if (both && menu::Present(static_cast<bool>(cashtext), kName, "cashtext")) cashtext->text = shown;
}

}  // namespace game
