/*
 * Declares the keys and static accessors for training progress and vehicle pro statuses. Since the
 * accessors are static, they need no instance of the component, and the values live in the
 * preference store.
 */
#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Training and vehicle pro-status accessors; a component class with no state.
class PrefsManger : public engine::Behaviour {
public:
    // These strings name the saved values, so changing one would leave a player's existing value
    // unread. The "Train" prefix keeps this level apart from DatabaseManager's "CurrentLevel".
    static constexpr std::string_view CurrentLevel = "TrainCurrentLevel";
    static constexpr std::string_view LockedLevel = "TrainLockedLevel";
    static constexpr std::string_view LevelMode = "TrainCurrentMode";
    static constexpr std::string_view BackFromGamePlay = "BackFromGamePlay";
    // The numbers run from 1 to 10, one above the index that SetVehicleStatus takes: index 4 is
    // "Vehicle5Pro".
    static constexpr std::string_view Vehicle1Pro = "Vehicle1Pro";
    static constexpr std::string_view Vehicle2Pro = "Vehicle2Pro";
    static constexpr std::string_view Vehicle3Pro = "Vehicle3Pro";
    static constexpr std::string_view Vehicle4Pro = "Vehicle4Pro";
    static constexpr std::string_view Vehicle5Pro = "Vehicle5Pro";
    static constexpr std::string_view Vehicle6Pro = "Vehicle6Pro";
    static constexpr std::string_view Vehicle7Pro = "Vehicle7Pro";
    static constexpr std::string_view Vehicle8Pro = "Vehicle8Pro";
    static constexpr std::string_view Vehicle9Pro = "Vehicle9Pro";
    static constexpr std::string_view Vehicle10Pro = "Vehicle10Pro";

    static int GetCurrentLevel();
    static void SetCurrentLevel(int v);
    static int GetLockedLevel();
    static void SetLockedLevel(int v);
    static int GetLevelMode();
    static void SetLevelMode(int v);
    static int GetFromGamePlay();
    static void SetFromGamePlay(int v);

    // The pairs from here on follow the key order, Truck using "Vehicle1Pro" and NewTruck
    // "Vehicle10Pro". A vehicle added here also needs a key and an entry at the matching place in
    // SetVehicleStatus's table.
    static int GetTruckProStatus();
    static void SetTruckProStatus(int v);
    static int GetCraneProStatus();
    static void SetCraneProStatus(int v);
    static int GetForkLiftersProStatus();
    static void SetForkLiftersProStatus(int v);
    static int GetDiggersProStatus();
    static void SetDiggersProStatus(int v);
    static int GetDumpTruckGandaProStatus();
    static void SetDumpTruckGandaProStatus(int v);
    static int GetTransportProStatus();
    static void SetTransportProStatus(int v);
    static int GetRollerProStatus();
    static void SetRollerProStatus(int v);
    static int GetSandThrowerProStatus();
    static void SetSandThrowerProStatus(int v);
    static int GetConcreateMachineProStatus();
    static void SetConcreateMachineProStatus(int v);
    static int GetNewTruckProStatus();
    static void SetNewTruckProStatus(int v);

    // Logs "<index> From prefsManger", then stores `value` through the setter of that index (0 to 9).
    static void SetVehicleStatus(int currentVehicle, int value);
};

}  // namespace game
