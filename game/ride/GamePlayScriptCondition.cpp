// The ride controller's vehicle condition: crashes and mood, damage, fuel, repair and refuel.
#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSource.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/RideGoal.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ads/AdMob_Nal.h"
#include "packages/ads_sdk/RewardedAd.h"

namespace game {

namespace {

constexpr float kDamagePerCrash = 0.05f;
constexpr int kCrashCoins = 10;
constexpr int kSpeedingCoins = 20;
constexpr float kPopupSeconds = 1.0f;
// At this level or above the tank counts as full. At 0.98 a refuel is still offered, and it costs
// 21 - 19.6 = 1.4, cut to 1 coin.
constexpr float kFullTank = 0.99f;
// Compared with 1 - damage, so a single crash (1 - 0.05 = 0.95) is already enough for a repair
// offer.
constexpr float kUndamaged = 0.99f;
constexpr int kMaxCrashCount = 8;
constexpr const char* kMoods[] = {"Happy", "Scared", "Sad", "Angry"};

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetZRotation(const engine::Ref<engine::SceneObject>& object, float degrees) {
    if (!object) return;
    engine::Vec3 angles = object->transform.LocalEulerAngles();
    angles.z = degrees;
    object->transform.SetLocalEulerAngles(angles);
}

// Falls back to the stored preference when there is no database manager; a key never written reads
// as 0 coins.
int StoredCoins() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetCoins();
    return engine::Prefs().GetInt("Coins", 0);
}

// Without a vehicle controller the tank reads as full, so no refuel offer opens and no way on from
// an empty tank is shown.
float FuelLevel() { return SpawnHandler::_carcontroller ? SpawnHandler::_carcontroller->fuelLevel : 1.0f; }

void SetFuelLevel(float level) {
    if (SpawnHandler::_carcontroller) SpawnHandler::_carcontroller->fuelLevel = level;
}

}  // namespace

void GamePlayScript::Crashed() {
    if (NewcurrentMode != NewGameMode::CareerMode) return;
    if (PlayerTriggerHandler::pickCustomer) {
        const int c = crashedCount;
        // The count before this crash picks the mood: crashes 1 and 2 give 0 / 2 and 1 / 2, both
        // Happy, 3 and 4 Scared, 5 and 6 Sad, 7 and 8 Angry. Holding the count at 8 keeps the
        // index within the four moods.
        crashedCount = c + 1;
        // Two crashes per mood step; from the ninth on the mood stays where it is.
        if (c < kMaxCrashCount) SetMood(c / 2);
        if (crashedCount > kMaxCrashCount - 1) crashedCount = kMaxCrashCount;
    }
    ShowPopup(crashedPrefab);
    MinusCoins(kCrashCoins);
    // The cap turns any sum past 1 into exactly 1.0, which the equality test below and those in
    // the repair offer depend on.
    SetDamage(std::min(1.0f, CarDamageValue + kDamagePerCrash));
    if (CarDamageValue == 1.0f) {
        // The offer names its price whichever way it opens, never a stale one.
        if (repairPrice) repairPrice->text = "-" + std::to_string(RepairPrice());
        // Damage stays at 1 until a repair, so each further career crash opens the offer again,
        // even after RideOnWrecked closed it.
        SetActive(DemagePanel, true);
    }
}

void GamePlayScript::SpeedCheck() {
    ShowPopup(SpeedPrefab);
    MinusCoins(kSpeedingCoins);
    if (goal) goal->Fined(RideFailure::Speeding);
}

void GamePlayScript::ResetEmojiMode() {
    if (RideQualityText) RideQualityText->text = kMoods[0];
    if (EmojiMode) EmojiMode->text = kMoods[0];
    if (SmilieImgGameplay && !smilies.empty()) SmilieImgGameplay->sprite = smilies[0];
    SetActive(SmilyObj, false);
    for (const auto& source : allAudioSource)
        if (source) source->SetEnabled(true);
}

// The face must be 0 to 3, since kMoods is indexed unchecked. The sprite list is scene data and
// may be shorter, in which case the text changes and the pictures stay.
void GamePlayScript::SetMood(int face) {
    if (RideQualityText) RideQualityText->text = kMoods[face];
    if (EmojiMode) EmojiMode->text = kMoods[face];
    if (static_cast<std::size_t>(face) < smilies.size()) {
        if (SmilieImgGameplay) SmilieImgGameplay->sprite = smilies[static_cast<std::size_t>(face)];
        if (SmilieImg) SmilieImg->sprite = smilies[static_cast<std::size_t>(face)];
    }
}

// Each call makes its own copy with its own lifetime, so pop-ups in quick succession overlap
// instead of cutting each other short.
void GamePlayScript::ShowPopup(const engine::Template& popup) {
    if (!popup || !redLightParent) return;
    engine::SceneObject& copy = popup.InstantiateUnder(redLightParent->transform);
    engine::SceneObject::Destroy(copy, kPopupSeconds);
}

// Keeps the field and the arrow in step; writing CarDamageValue alone would leave the arrow
// behind. One crash from new, 0.05, turns it to -5 degrees, a wreck to -100.
void GamePlayScript::SetDamage(float damage) {
    CarDamageValue = damage;
    DamageArrowRotation = CarDamageValue * 100.0f;
    SetZRotation(DamageArrow, -DamageArrowRotation);
}

void GamePlayScript::UpdateFuelGauge() {
    const float level = FuelLevel();
    fuelNeedleRotation = level * 135.0f;
    SetZRotation(fuelNeedle, -fuelNeedleRotation);
    // Any fuel ends the choice to ride on empty, so the next time the tank runs dry the offer
    // opens by itself again.
    if (level > 0.0f) ridingOnEmpty_ = false;
    if (SpawnHandler::_carcontroller && level == 0.0f) {
        if (!ridingOnEmpty_) {
            if (fuelPrice) fuelPrice->text = "-" + std::to_string(FuelPrice());
            SetActive(FuelPanel, true);
        }
        SetFuelLevel(0.0f);
    }
    // Runs after the offer may have opened, so the way on can appear in the same pass.
    UpdateWaysOn();
}

bool GamePlayScript::CannotPay(int price) {
    const bool videoReady = AdMob_Nal::rewardedAd && AdMob_Nal::rewardedAd->IsLoaded();
    return StoredCoins() < price && !videoReady;
}

// Sets each button only when its state differs from the wanted one. The balance and the video are
// checked last, and only while an offer that cannot be closed is open.
void GamePlayScript::UpdateWaysOn() {
    // Only an offer that cannot be closed needs one: an empty tank's or a wrecked taxi's.
    const bool stuckOnFuel = FuelPanel && FuelPanel->ActiveSelf() && FuelLevel() == 0.0f && CannotPay(FuelPrice());
    if (fuelRideOn && fuelRideOn->ActiveSelf() != stuckOnFuel) fuelRideOn->SetActive(stuckOnFuel);
    const bool stuckOnRepair =
        DemagePanel && DemagePanel->ActiveSelf() && CarDamageValue == 1.0f && CannotPay(RepairPrice());
    if (repairRideOn && repairRideOn->ActiveSelf() != stuckOnRepair) repairRideOn->SetActive(stuckOnRepair);
}

void GamePlayScript::RideOnEmpty() {
    // Without this flag the next UpdateFuelGauge would open the offer again, as the level is still
    // 0.
    ridingOnEmpty_ = true;
    SetActive(StorePanel, false);
    SetActive(FuelPanel, false);
}

void GamePlayScript::RideOnWrecked() {
    SetActive(StorePanel, false);
    SetActive(DemagePanel, false);
}

// The cast drops the fraction: an empty tank costs 21 coins, a half-full one 11, a full one 1.
int GamePlayScript::FuelPrice() const { return static_cast<int>(21.0f - 20.0f * FuelLevel()); }

int GamePlayScript::RepairPrice() const { return static_cast<int>(21.0f - CarDamageValue / 20.0f); }

void GamePlayScript::CheckFuleStatus() {
    atStation_ = StationKind::Gas;
    if (FuelLevel() >= kFullTank) {
        SetActive(FullFuelPanel, true);
        return;
    }
    SetActive(FuelPanel, true);
    if (fuelPrice) fuelPrice->text = "-" + std::to_string(FuelPrice());
}

void GamePlayScript::HideFuelPanel() {
    // Clears only its own kind, so closing the fuel offer does not wipe out a service station the
    // vehicle is in.
    if (atStation_ == StationKind::Gas) atStation_ = StationKind::None;
    SetActive(FuelPanel, false);
}

void GamePlayScript::FuelFillOnCoins() {
    // Read before the tank is filled; afterwards the same call would give the price of a full
    // tank, 1 coin. A balance equal to the price is enough.
    const int price = FuelPrice();
    if (fuelPrice) fuelPrice->text = "-" + std::to_string(price);
    if (StoredCoins() < price) {
        SetActive(StorePanel, true);
        return;
    }
    SetActive(FuelPanel, false);
    SetFuelLevel(1.0f);
    MinusCoins(price);
}

// Only asks for the video. The level and the panel stay as they are until FillFuelOnVideo runs.
void GamePlayScript::WatchVideoToFillFuelCar() { RequestRewardedVideo(4); }

void GamePlayScript::CrossClickedFuelDialouge() {
    // On an empty tank the offer stays open under the store; RideOnEmpty, a refill or
    // HideFuelPanel closes it.
    if (FuelLevel() == 0.0f) {
        SetActive(StorePanel, true);
        return;
    }
    SetActive(FuelPanel, false);
}

void GamePlayScript::FillFuelOnVideo() {
    SetActive(FuelPanel, false);
    SetFuelLevel(1.0f);
}

void GamePlayScript::CheckRepairStatus() {
    atStation_ = StationKind::Service;
    if (1.0f - CarDamageValue >= kUndamaged) {
        SetActive(CarUptoDatePanel, true);
        return;
    }
    SetActive(DemagePanel, true);
    if (repairPrice) repairPrice->text = "-" + std::to_string(RepairPrice());
}

void GamePlayScript::HideDemagePanel() {
    // As in HideFuelPanel, a gas station entered meanwhile is kept.
    if (atStation_ == StationKind::Service) atStation_ = StationKind::None;
    SetActive(DemagePanel, false);
}

void GamePlayScript::RepairCarOnCoins() {
    // Taken before SetDamage clears the damage the price is worked out from.
    const int price = RepairPrice();
    if (repairPrice) repairPrice->text = "-" + std::to_string(price);
    if (StoredCoins() < price) {
        SetActive(StorePanel, true);
        return;
    }
    SetActive(DemagePanel, false);
    SetDamage(0.0f);
    MinusCoins(price);
}

void GamePlayScript::WatchVideoToRepairCar() { RequestRewardedVideo(3); }

void GamePlayScript::CrossClickedRepairDialouge() {
    if (CarDamageValue == 1.0f) {
        SetActive(StorePanel, true);
        return;
    }
    SetActive(DemagePanel, false);
}

void GamePlayScript::RepairCompleteOnVideo() {
    SetActive(DemagePanel, false);
    SetDamage(0.0f);
}

}  // namespace game
