/*
 * Reads and writes training progress and ten vehicle pro statuses in the preference store. Each
 * named accessor binds one key, and each getter also fixes the value given when the key is absent.
 * SetVehicleStatus reaches the same setters by number, for callers that hold a vehicle index.
 */
#include "game/persistence/PrefsManger.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"

namespace game {
namespace {
int Read(std::string_view key, int absent) { return engine::Prefs().GetInt(key, absent); }
void Write(std::string_view key, int v) { engine::Prefs().SetInt(key, v); }
}  // namespace

// Level, locked level and mode start at 1 when nothing is stored, while the back-from-gameplay
// value starts at 0.
int PrefsManger::GetCurrentLevel() { return Read(CurrentLevel, 1); }
void PrefsManger::SetCurrentLevel(int v) { Write(CurrentLevel, v); }
int PrefsManger::GetLockedLevel() { return Read(LockedLevel, 1); }
void PrefsManger::SetLockedLevel(int v) { Write(LockedLevel, v); }
int PrefsManger::GetLevelMode() { return Read(LevelMode, 1); }
void PrefsManger::SetLevelMode(int v) { Write(LevelMode, v); }
int PrefsManger::GetFromGamePlay() { return Read(BackFromGamePlay, 0); }
void PrefsManger::SetFromGamePlay(int v) { Write(BackFromGamePlay, v); }

// The pro statuses read 0 until set. They are stored apart from the unlock flags in
// DatabaseManager, so setting one does not unlock a vehicle there.
int PrefsManger::GetTruckProStatus() { return Read(Vehicle1Pro, 0); }
void PrefsManger::SetTruckProStatus(int v) { Write(Vehicle1Pro, v); }
int PrefsManger::GetCraneProStatus() { return Read(Vehicle2Pro, 0); }
void PrefsManger::SetCraneProStatus(int v) { Write(Vehicle2Pro, v); }
int PrefsManger::GetForkLiftersProStatus() { return Read(Vehicle3Pro, 0); }
void PrefsManger::SetForkLiftersProStatus(int v) { Write(Vehicle3Pro, v); }
int PrefsManger::GetDiggersProStatus() { return Read(Vehicle4Pro, 0); }
void PrefsManger::SetDiggersProStatus(int v) { Write(Vehicle4Pro, v); }
int PrefsManger::GetDumpTruckGandaProStatus() { return Read(Vehicle5Pro, 0); }
void PrefsManger::SetDumpTruckGandaProStatus(int v) { Write(Vehicle5Pro, v); }
int PrefsManger::GetTransportProStatus() { return Read(Vehicle6Pro, 0); }
void PrefsManger::SetTransportProStatus(int v) { Write(Vehicle6Pro, v); }
int PrefsManger::GetRollerProStatus() { return Read(Vehicle7Pro, 0); }
void PrefsManger::SetRollerProStatus(int v) { Write(Vehicle7Pro, v); }
int PrefsManger::GetSandThrowerProStatus() { return Read(Vehicle8Pro, 0); }
void PrefsManger::SetSandThrowerProStatus(int v) { Write(Vehicle8Pro, v); }
int PrefsManger::GetConcreateMachineProStatus() { return Read(Vehicle9Pro, 0); }
void PrefsManger::SetConcreateMachineProStatus(int v) { Write(Vehicle9Pro, v); }
int PrefsManger::GetNewTruckProStatus() { return Read(Vehicle10Pro, 0); }
void PrefsManger::SetNewTruckProStatus(int v) { Write(Vehicle10Pro, v); }

void PrefsManger::SetVehicleStatus(int currentVehicle, int value) {
    engine::Log::Info("game", std::to_string(currentVehicle) + " From prefsManger");
    using Setter = void (*)(int);
    // The position in this table is the vehicle index, so the order must not change. Indexes count
    // from 0 and keys from 1: index 0 writes "Vehicle1Pro" and index 9 writes "Vehicle10Pro".
    static constexpr std::array<Setter, 10> setters = {
        &SetTruckProStatus,     &SetCraneProStatus,  &SetForkLiftersProStatus, &SetDiggersProStatus,
        &SetDumpTruckGandaProStatus, &SetTransportProStatus, &SetRollerProStatus, &SetSandThrowerProStatus,
        &SetConcreateMachineProStatus, &SetNewTruckProStatus};
    // An index outside the table, such as -1 or 10, has already been logged but stores nothing.
    if (currentVehicle < 0 || currentVehicle >= static_cast<int>(setters.size())) return;
    setters[static_cast<std::size_t>(currentVehicle)](value);
}

}  // namespace game
