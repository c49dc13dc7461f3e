#include "game/ads/Data_Nal.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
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
    if (!ref) engine::Log::Error(kLog, std::string("reward kind ") + std::to_string(Data_Nal::AdType) + ": no " +
                                           name + " to pay it");
    return ref.Get();
}

}  // namespace

void Data_Nal::OnCreate() {
    if (!instance) instance = this;
}

void Data_Nal::Start() {
    if (instance.Get() == this) Object().DontDestroyOnLoad();
}

void Data_Nal::RewardedAdWatched() {
    switch (AdType) {
        case 1:
            if (auto* db = Target(DatabaseManager::instance, "DatabaseManager")) db->AddCoins(1000);
            break;
        case 2:
            if (auto* screen = Target(VehicleSelection::instance, "VehicleSelection")) screen->UpdateCoinsTextOnWatchAd();
            break;
        case 3:
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->RepairCompleteOnVideo();
            break;
        case 4:
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->FillFuelOnVideo();
            break;
        case 5:
            if (auto* ride = Target(GamePlayScript::_instance, "GamePlayScript")) ride->DoubleReward();
            break;
        case 6:
            if (auto* store = Target(StoreScript::instance, "StoreScript")) store->WatchStatus();
            break;
        case 7:
            if (auto* db = Target(DatabaseManager::instance, "DatabaseManager")) db->AddCoins(500);
            break;
        case 9:
            if (auto* menu = Target(MainMenu::instance, "MainMenu")) menu->DoubleDailyReward();
            break;
        case 12:
            if (auto* store = Target(WatchVideoStore::_instance, "WatchVideoStore")) store->WatchVideoCompleted();
            break;
        default:
            // Kinds 8 and 10 belong to screens not built yet; anything else pays nothing.
            break;
    }
}

}  // namespace game
