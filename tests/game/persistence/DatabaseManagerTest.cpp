/*
 * Checks what the persistence classes store, under which keys, and what they return when nothing
 * is stored. The DatabaseManager tests load a menu scene whose builder creates the manager, then
 * compare its answers with the preference store read directly, so a wrong key cannot hide behind a
 * matching getter and setter. The manager outlives its scene, and a later load must leave the
 * first one in charge. The last tests cover two separate sets of static accessors, which need no
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"
#include "game/persistence/PrefsManager.h"
#include "game/persistence/PrefsManger.h"
#include "tests/support/RuntimeFixture.h"

using engine::Prefs;
using engine::SceneObject;
using game::DatabaseManager;

namespace {

class DatabaseManagerTest : public testsupport::RuntimeFixture {
protected:
    // The base set-up runs first, because the scene is registered on the runtime that Rt returns.
    // The builder runs at each load of the menu and so creates a new manager each time.
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().scenes.Register({.name = "Menu", .buildIndex = 1, .build = [](engine::Scene&) {
                                  SceneObject::Create("DatabaseManager").AddComponent<DatabaseManager>();
                              }});
    }
    // Returns whichever manager is in charge after one frame. On a second load that would be the
    // surviving first one, not the copy just built.
    DatabaseManager& LoadMenu() {
        Rt().scenes.Load("Menu");
        Frames(1);
        return *DatabaseManager::instance;
    }
};

TEST_F(DatabaseManagerTest, FirstStartStoresItsMarkerAndHalfVolume) {
    DatabaseManager& db = LoadMenu();
    EXPECT_EQ(Prefs().GetInt("CF1"), 1);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("SoundVol"), 0.5f);
    EXPECT_EQ(db.GetCoins(), 0);
    EXPECT_EQ(db.PlayerName, "Player");
    // Reading the balance gives 0 without storing it, so a player who has never earned coins has
    // no such key.
    EXPECT_FALSE(Prefs().HasKey("Coins"));
}

TEST_F(DatabaseManagerTest, LaterStartsKeepTheStoredVolume) {
    // With the marker already present the start counts as a later one, and the volume of 0.8 is
    // not replaced by one half.
    Prefs().SetInt("CF1", 1);
    Prefs().SetFloat("SoundVol", 0.8f);
    Prefs().SetInt("CurrentVehicle", 2);
    Prefs().SetString("PlayerNamePrefs", "Ravi");
    DatabaseManager& db = LoadMenu();
    EXPECT_FLOAT_EQ(db.GetSoundVolume(), 0.8f);
    EXPECT_EQ(db.currentVehicle, 2);
    EXPECT_EQ(db.PlayerName, "Ravi");
}

TEST_F(DatabaseManagerTest, CoinOperationsStartFromTheStoredBalance) {
    DatabaseManager& db = LoadMenu();
    Prefs().SetInt("Coins", 250);  // another screen changed it directly
    // The sum is 250 + 100 = 350. Had the manager used the balance it read at the start, the
    // result would be 100 and the other screen's coins would be lost.
    db.AddCoins(100);
    EXPECT_EQ(Prefs().GetInt("Coins"), 350);
    EXPECT_EQ(db.coins, 350);
    Prefs().SetInt("Coins", 200);
    db.SubtractCoins(300);
    EXPECT_EQ(Prefs().GetInt("Coins"), -100) << "no lower bound: callers test the balance";
    EXPECT_EQ(db.coins, -100);
}

TEST_F(DatabaseManagerTest, ASecondCopyRemovesItselfAndTheFirstStaysInCharge) {
    DatabaseManager& first = LoadMenu();
    // Tested before the plain reference is used again, since that would dangle if the first
    // manager had been the one removed.
    engine::Ref<DatabaseManager> firstRef(first);
    // This value is never stored, so a new manager reading the preferences could not have it.
    // Finding 4 afterwards shows that the first object itself survived.
    first.currentVehicle = 4;  // browsing without confirming
    Rt().scenes.Load("Menu");
    Frames(2);
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(DatabaseManager::instance.Get(), &first);
    EXPECT_EQ(Rt().FindObjectsOfType<DatabaseManager>().size(), 1u);
    EXPECT_EQ(DatabaseManager::instance->currentVehicle, 4);
    EXPECT_TRUE(first.Object().OwnerScene().IsPersistent());
}

TEST_F(DatabaseManagerTest, AccessorsUseTheirKeysAndDefaults) {
    DatabaseManager& db = LoadMenu();
    struct Case {
        const char* key;
        int (DatabaseManager::*get)();
        void (DatabaseManager::*set)(int);
    };
    const Case cases[] = {
        {"CurrentVehicle", &DatabaseManager::GetCurrentVehicle, &DatabaseManager::SetCurrentVehicle},
        {"QualityLevel", &DatabaseManager::GetQualityLevel, &DatabaseManager::SetQualityLevel},
        {"ControlType", &DatabaseManager::GetControlType, &DatabaseManager::SetControlType},
        {"LevelsUnlocked", &DatabaseManager::GetLevelsUnlocked, &DatabaseManager::SetLevelsUnlocked},
        {"CurrentLevel", &DatabaseManager::GetCurrentLevel, &DatabaseManager::SetCurrentLevel},
        {"Mode", &DatabaseManager::GetCurrentMode, &DatabaseManager::SetCurrentMode},
        {"Environment", &DatabaseManager::GetCurrentenvironment, &DatabaseManager::SetCurrentEnvironment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Nothing is stored yet, so this is the default. The key is then read straight from the
        // store before the getter is asked again.
        EXPECT_EQ((db.*c.get)(), 0);
        (db.*c.set)(3);
        EXPECT_EQ(Prefs().GetInt(c.key), 3);
        EXPECT_EQ((db.*c.get)(), 3);
    }
    // The loop has already stored 3 and this stores 5, yet the field keeps the 0 it had from the
    // start.
    db.SetCurrentVehicle(5);
    EXPECT_EQ(db.currentVehicle, 0) << "storing the vehicle leaves the in-memory index alone";
}

TEST_F(DatabaseManagerTest, VehicleUnlockFlagsAndGenericPassThrough) {
    DatabaseManager& db = LoadMenu();
    EXPECT_EQ(db.GetVehicleUnlocked(12), 0);
    db.SetVehicleUnlocked(12);
    // The index becomes part of the key, so 12 is stored under Vehicle12.
    EXPECT_EQ(Prefs().GetInt("Vehicle12"), 1);
    db.SetGenericFloat("12CarDemageValue", 0.25f);
    EXPECT_FLOAT_EQ(db.GetGenericFloat("12CarDemageValue"), 0.25f);
    db.SetGenericString("Name", "x y");
    EXPECT_EQ(db.GetGenericString("Name"), "x y");
    EXPECT_EQ(db.GetGenericInt("Absent"), 0);
}

class PrefsAccessorTest : public testsupport::RuntimeFixture {};

TEST_F(PrefsAccessorTest, StaticAccessorsReadTheirDefaultsAndWriteTheirKeys) {
    EXPECT_EQ(game::PrefsManager::GetGameMode(), "free");
    EXPECT_EQ(game::PrefsManager::GetRateUs(), 0);
    game::PrefsManager::SetGameMode("career");
    EXPECT_EQ(Prefs().GetString("ModeOfGamePrefs"), "career");
    // PrefsManger is a different class from PrefsManager. Its level numbers start at 1, while the
    // flag for coming from game play starts at 0.
    EXPECT_EQ(game::PrefsManger::GetCurrentLevel(), 1);
    EXPECT_EQ(game::PrefsManger::GetLockedLevel(), 1);
    EXPECT_EQ(game::PrefsManger::GetLevelMode(), 1);
    EXPECT_EQ(game::PrefsManger::GetFromGamePlay(), 0);
    game::PrefsManger::SetLockedLevel(4);
    EXPECT_EQ(Prefs().GetInt("TrainLockedLevel"), 4);
}

TEST_F(PrefsAccessorTest, VehicleStatusReachesTheSetterOfItsIndexOnly) {
    // The index counts from 0 and the key from 1, so index 9 reaches the tenth vehicle's key.
    // Index 0 goes to the truck's own setter.
    game::PrefsManger::SetVehicleStatus(9, 1);
    EXPECT_EQ(Prefs().GetInt("Vehicle10Pro"), 1);
    EXPECT_TRUE(engine::Log::Contains("9 From prefsManger"));
    game::PrefsManger::SetVehicleStatus(0, 1);
    EXPECT_EQ(game::PrefsManger::GetTruckProStatus(), 1);

    // The list of keys is taken before the two calls outside the range, so a stray new key would
    // make it differ. The log line is still written for such an index.
    const std::vector<std::string> before = Prefs().Keys();
    game::PrefsManger::SetVehicleStatus(10, 1);
    game::PrefsManger::SetVehicleStatus(-1, 1);
    EXPECT_EQ(Prefs().Keys(), before) << "an index outside 0 to 9 stores nothing";
    EXPECT_TRUE(engine::Log::Contains("10 From prefsManger"));
}

TEST_F(PrefsAccessorTest, SoundKeyReadsAcrossTypes) {
    // A key holds one value whatever its type, and the last write wins. The stored integer 0 is
    // read as 0.0, not as the default of 1.0 that a missing key would give.
    Prefs().SetFloat("Sound", 1.0f);
    EXPECT_EQ(Prefs().GetInt("Sound"), 1);
    Prefs().SetInt("Sound", 0);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("Sound", 1.0f), 0.0f);
}

}  // namespace
