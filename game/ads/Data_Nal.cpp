/*
 * Turns the number left in AdType into a call on the object that pays the reward. Each case
 * fetches its receiver through Target and pays nothing when there is none. OnCreate claims the
 * static instance and Start keeps that one object across scenes. The payment itself is static and
 * uses only AdType and the receivers' own instances, so it needs no Data_Nal object.
 */
#include "game/ads/Data_Nal.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ads/RewardKind.h"
#include "game/ads/StuntVideoRewards.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/StoreScript.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/WatchVideoStore.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GamePlayScript.h"

namespace game {

namespace {

constexpr std::string_view kLog = "Data_Nal";

// A video can finish after its target's scene is gone; that is reported, not dereferenced.
template <typename T>
T* Target(const engine::Ref<T>& ref, const char* name) {
    // The name only serves the log line; with AdType 4 and no ride it reads "reward kind 4: no
    // GamePlayScript to pay it".
    if (!ref) engine::Log::Error(kLog, std::string("reward kind ") + std::to_string(Data_Nal::AdType) + ": no " +
                                           name + " to pay it");
    // Null for an empty handle, which is why each case tests the result before calling it.
    return ref.Get();
}

}  // namespace

void Data_Nal::OnCreate() {
    if (!instance) instance = this;
}

void Data_Nal::Start() {
    // A duplicate that did not become the instance is not kept, so it goes with its scene.
    if (instance.Get() == this) Object().DontDestroyOnLoad();
}

void Data_Nal::RewardedAdWatched() {
    // The kind is read when the video has finished, not when it was asked for, so AdType must
    // still hold the asking button's value.
    switch (AdType) {
        case ToAdType(RewardKind::Coins1000):
            if (auto* db = Target(DatabaseManager::instance, "DatabaseManager")) db->AddCoins(1000);
            break;
        case ToAdType(RewardKind::VehicleScreenCoins):
            if (auto* screen = Target(VehicleSelection::instance, "VehicleSelection")) screen->UpdateCoinsTextOnWatchAd();
            break;
        case ToAdType(RewardKind::Repair):
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->RepairCompleteOnVideo();
            break;
        case ToAdType(RewardKind::Refuel):
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->FillFuelOnVideo();
            break;
        case ToAdType(RewardKind::RideBonus):
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->DoubleReward();
            break;
        case ToAdType(RewardKind::StoreRow):
            if (auto* store = Target(StoreScript::instance, "StoreScript")) store->WatchStatus();
            break;
        case ToAdType(RewardKind::Coins500):
            if (auto* db = Target(DatabaseManager::instance, "DatabaseManager")) db->AddCoins(500);
            break;
        case ToAdType(RewardKind::StuntRevive):
            // The handle has the base type, while the log names GameManagerScript, the stunt
            // controller that a reader of the log would look for.
            if (auto* stunt = Target(StuntVideoRewards::instance, "GameManagerScript"))
                stunt->ResetVehicleOnVideoWatched();
            break;
        case ToAdType(RewardKind::DailyDouble):
            if (auto* menu = Target(MainMenu::instance, "MainMenu")) menu->DoubleDailyReward();
            break;
        case ToAdType(RewardKind::StuntCashDouble):
            if (auto* stunt = Target(StuntVideoRewards::instance, "GameManagerScript")) stunt->DoubleCashReward();
            break;
        case ToAdType(RewardKind::WatchVideoStore):
            if (auto* store = Target(WatchVideoStore::_instance, "WatchVideoStore")) store->WatchVideoCompleted();
            break;
        default:
            // Anything else, 0 and 11 included, pays nothing.
            break;
    }
}

}  // namespace game
