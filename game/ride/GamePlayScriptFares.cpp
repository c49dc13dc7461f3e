// The ride controller's money and experience: fare, payment, results, coins and XP.
#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/VehicleSelection.h"
#include "game/persistence/DatabaseManager.h"
#include "game/persistence/StoredCounter.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/RideGoal.h"
#include "game/ride/SpawnHandler.h"
#include "packages/analytics/Analytics.h"


namespace game {

namespace {

// RequestRewardedVideo stores this kind in Data_Nal::AdType before the video is asked for.
constexpr int kDoubleRewardKind = 5;
constexpr int kEarningsPerDelivery = 1000;
// The test is a strict "greater than": from an empty counter, four deliveries give 4000 and the
// fifth gives 5000, which passes 4999.
constexpr int kEarningsAchievement = 4999;
// Both drop limits are matched by equality against the count that already includes the current
// drop.
constexpr int kDropsAchievement0 = 10;
constexpr int kDropsAchievement4 = 15;
constexpr int kMinXp = 100;
constexpr float kCounterDelaySeconds = 0.5f;
constexpr float kCounterPopupSeconds = 1.2f;

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, int value) {
    if (text) text->text = std::to_string(value);
}

// The database manager is asked first when there is one; the "Coins" preference is the fallback
// and reads 0 if it was never written.
int StoredCoins() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCoins();
    return engine::Prefs().GetInt("Coins", 0);
}

int StoredModeNumber() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCurrentMode();
    return engine::Prefs().GetInt("Mode", 0);
}

// The gain-or-loss pop-up of a counter: its second child's text.
engine::Text* PopupText(const engine::Ref<engine::SceneObject>& counter) {
    // A counter without a second child has no pop-up. The callers then skip the text and still
    // show the counter.
    if (!counter || counter->transform.ChildCount() < 2) return nullptr;
    return counter->transform.Child(1).Object().GetComponent<engine::Text>();
}

void Increment(const char* key, int amount) { AddToStoredInt(key, amount); }

}  // namespace

void GamePlayScript::RequestRewardedVideo(int kind) {
    // The kind is set before asking: the reward must find it whenever the video ends.
    Data_Nal::AdType = kind;
    if (!RewardedAdsController::Instance) {
        // Nothing is paid without a video; the offer stays open.
        engine::Log::Error("Ads", "no rewarded-video controller for reward kind " + std::to_string(kind));
        return;
    }
    RewardedAdsController::Instance->ShowRewardedAd();
}

// Replaces the fare, it does not add to it: the argument is the running total, which
// PlayerTriggerHandler keeps in tempFair. TotalFair is what LevelComplete and DoubleReward later
// pay from, so it is set even when there is no text to show it.
void GamePlayScript::AddFair(int fare) {
    if (FairText) FairText->text = std::to_string(fare);
    TotalFair = fare;
}

// Runs from DropOff two seconds after the drop zone fills. With a goal set, nothing below the
// early return happens: no results screen, XP, coins, achievement counters or analytics event.
// Without one, the delivery is settled here from TotalFair and TotalDistanceFromFinalPoint, so
// both must still hold this ride's values.
void GamePlayScript::LevelComplete() {
    // A mission counts the delivery and pays at its end, on its own panel.
    if (goal) {
        goal->CustomerDelivered();
        return;
    }
    // The vehicle falls silent behind the results screen.
    allAudioSource.clear();
    if (SpawnHandler::instance && SpawnHandler::instance->taxi) {
        for (engine::AudioSource* source : SpawnHandler::instance->taxi->GetComponentsInChildren<engine::AudioSource>()) {
            // Each silenced source is kept in allAudioSource, which was emptied above so that it
            // lists this vehicle's sources and none from an earlier ride.
            allAudioSource.emplace_back(source);
            source->SetEnabled(false);
        }
    }
    if (DoubleRewardBtn) DoubleRewardBtn->interactable = true;
    SetActive(FairObject, false);
    SetActive(levelcompleteScreen, true);
    SetText(LevelCompleteCoinsText, TotalFair);
    SetText(DistanceTraveledText, TotalDistanceFromFinalPoint);
    crashedCount = 0;
    SetText(LevelCompleteTotalCoinsText, TotalFair);

    // A trip of 100 or less leaves the draw empty; it then gives 100.
    const int xp = engine::Runtime::Current().random.Range(kMinXp, TotalDistanceFromFinalPoint);
    // A trip of 250 draws from 100 to 249. The number shown is the one stored, so the draw must
    // not be repeated.
    SetText(XpText, xp);
    Increment("Total_XP", xp);

    AddCoins(2 * TotalFair);

    engine::PreferenceStore& prefs = engine::Prefs();
    // Once the achievement is claimed, the earnings counter stops growing.
    if (prefs.GetInt("Achievement5Claimed", 0) == 0) {
        Increment("GameEarnings", kEarningsPerDelivery);
        if (prefs.GetInt("GameEarnings", 0) > kEarningsAchievement) prefs.SetInt("Achievement5Available", 1);
    }
    Increment("CustomerDrop", 1);
    // Read back after the increment, so this delivery is included: nine earlier drops give 10
    // here, and Achievement0 becomes available on this one.
    customerPickCount = prefs.GetInt("CustomerDrop", 0);
    if (prefs.GetInt("Achievement0Claimed", 0) == 0 && customerPickCount == kDropsAchievement0)
        prefs.SetInt("Achievement0Available", 1);
    if (prefs.GetInt("Achievement4Claimed", 0) == 0 && customerPickCount == kDropsAchievement4)
        prefs.SetInt("Achievement4Available", 1);

    packages::analytics::Analytics::NewProgressionEvent(
        packages::analytics::ProgressionStatus::Complete,
        "Mode " + std::to_string(StoredModeNumber()) + " Enviroment  " + VehicleSelection::CurrentEnvName);
}

// Pays through the manager or into the preference, not both, so an amount is credited once.
void GamePlayScript::AddCoins(int amount) {
    if (DatabaseManager::instance) {
        DatabaseManager::instance->AddCoins(amount);
        return;
    }
    Increment("Coins", amount);
}

// The balance stops at zero: taking 50 from 30 leaves 0. The result goes to the preference and to
// the manager's own field, so that the two do not drift apart when a manager exists.
void GamePlayScript::MinusCoins(int amount) {
    const int balance = std::max(0, SaturatingSubtract(StoredCoins(), amount));
    engine::Prefs().SetInt("Coins", balance);
    if (DatabaseManager::instance) DatabaseManager::instance->coins = balance;
}

// The counter is hidden at once and its pop-up text is set while it is out of sight. DelayXP(true)
// then brings the counter back after half a second and shows the pop-up for 1.2 seconds.
void GamePlayScript::AddXP(int amount) {
    AddToStoredInt("Total_XP", amount, StoredCoins());
    SetActive(XP, false);
    if (engine::Text* popup = PopupText(XP)) popup->text = "+" + std::to_string(amount);
    StartRoutine(DelayXP(true));
}

// Takes the whole amount or nothing: with 60 XP stored, a charge of 100 leaves 60. MinusCoins
// differs, as it takes what there is.
void GamePlayScript::MinusXP(int amount) {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int stored = prefs.GetInt("Total_XP", StoredCoins());
    if (stored >= amount) {
        prefs.SetInt("Total_XP", SaturatingSubtract(stored, amount));
        if (engine::Text* popup = PopupText(XP)) popup->text = "-" + std::to_string(amount);
    }
    SetActive(XP, false);
    StartRoutine(DelayXP(true));
}

// Makes the counter blink: it goes off now and returns after half a second. Passing false ends the
// routine there, without the pop-up.
void GamePlayScript::ResetCoins() {
    SetActive(Coins, false);
    StartRoutine(DelayCoins(false));
}

void GamePlayScript::ResetXP() {
    SetActive(XP, false);
    StartRoutine(DelayXP(false));
}

void GamePlayScript::ShowDoubleReward() { RequestRewardedVideo(kDoubleRewardKind); }

// The button goes off here and comes back on in the next LevelComplete. A fare of 120 adds 360
// coins to what LevelComplete has already paid.
void GamePlayScript::DoubleReward() {
    if (DoubleRewardBtn) DoubleRewardBtn->interactable = false;
    AddCoins(3 * TotalFair);
    SetText(LevelCompleteTotalCoinsText, 3 * TotalFair);
}

engine::Routine GamePlayScript::DelayCoins(bool done) { return CounterRoutine(Coins, done); }

engine::Routine GamePlayScript::DelayXP(bool done) { return CounterRoutine(XP, done); }

// The handle is taken by value, so the routine holds its own across the waits. It is tested after
// the first wait because the counter may have been removed by then.
engine::Routine GamePlayScript::CounterRoutine(engine::Ref<engine::SceneObject> counter, bool done) {
    co_await engine::WaitSeconds(kCounterDelaySeconds);
    if (!counter) co_return;
    counter->SetActive(true);
    if (!done || counter->transform.ChildCount() < 2) co_return;
    // Held as a handle and not as a plain reference, because it is used again after the second
    // wait, when the pop-up may no longer exist.
    const engine::Ref<engine::SceneObject> popup(counter->transform.Child(1).Object());
    popup->SetActive(true);
    co_await engine::WaitSeconds(kCounterPopupSeconds);
    if (popup) popup->SetActive(false);
}

}  // namespace game
