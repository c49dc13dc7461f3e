/*
 * Extends the ride fixture with the coin, mood, fuel and panel objects that the plain ride scene
 * leaves unbound or binds without children. StartCareerRide stores the balance, loads the scene,
 * runs one frame and then swaps the bindings on the live controller. Fuel and PopupCount read that
 * running ride, so they need StartCareerRide first.
 */
#pragma once

// The ride test scene with the condition and results displays the money and mood code writes to.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/ride/RideTestScene.h"

namespace ridetest {

// A counter with its value first and its pop-up second, as the ride's head-up display has them.
inline engine::SceneObject& CounterObject(const std::string& name) {
    // The child order matters: index 0 is the value and index 1 the pop-up, so further children
    // belong after these two.
    engine::SceneObject& counter = Hidden(name);
    counter.CreateChild("Value").AddComponent<engine::Text>();
    counter.CreateChild("Popup").AddComponent<engine::Text>("+0");
    counter.transform.Child(1).Object().SetActive(false);
    return counter;
}

inline engine::Ref<engine::Text> TextObject(const std::string& name) {
    return engine::SceneObject::Create(name).AddComponent<engine::Text>();
}

class ConditionFixture : public RideFixture {
protected:
    // A ride in career mode, one frame in, every display bound.
    void StartCareerRide(int coins) {
        // Stored before the load, so the balance is already there when the scene's objects are
        // created.
        Store().SetInt("Coins", coins);
        LoadRide();
        Frames(1);
        game::GamePlayScript& r = Ride();
        r.NewcurrentMode = game::GamePlayScript::NewGameMode::CareerMode;
        // Replaces the childless Coins and XP objects that BuildRide bound.
        r.Coins = CounterObject("Coins");
        r.XP = CounterObject("XP");
        r.FairText = TextObject("FairText");
        r.LevelCompleteCoinsText = TextObject("LevelCompleteCoinsText");
        r.DistanceTraveledText = TextObject("DistanceTraveledText");
        r.XpText = TextObject("XpText");
        r.LevelCompleteTotalCoinsText = TextObject("LevelCompleteTotalCoinsText");
        r.RideQualityText = TextObject("RideQualityText");
        r.EmojiMode = TextObject("EmojiMode");
        r.fuelPrice = TextObject("fuelPrice");
        r.repairPrice = TextObject("repairPrice");
        r.SmilieImg = engine::SceneObject::Create("SmilieImg").AddComponent<engine::Image>();
        r.SmilieImgGameplay = engine::SceneObject::Create("SmilieImgGameplay").AddComponent<engine::Image>();
        r.smilies = {"Happy", "Scared", "Sad", "Angry"};
        r.DoubleRewardBtn = engine::SceneObject::Create("DoubleRewardBtn").AddComponent<engine::Button>();
        r.FuelPanel = Hidden("FuelPanel");
        r.FullFuelPanel = Hidden("FullFuelPanel");
        r.DemagePanel = Hidden("DemagePanel");
        r.CarUptoDatePanel = Hidden("CarUptoDatePanel");
        r.StorePanel = Hidden("StorePanel");
        r.fuelNeedle = engine::SceneObject::Create("fuelNeedle");
        r.redLightParent = engine::SceneObject::Create("Popups");
        // Empty builders are enough here, because PopupCount counts children and does not look
        // inside them.
        r.crashedPrefab = engine::Template("CrashedPopup", [](engine::SceneObject&) {});
        r.SpeedPrefab = engine::Template("SpeedPopup", [](engine::SceneObject&) {});
    }

    // The default of -1 tells a missing key from a balance of 0.
    int Coins() { return Store().GetInt("Coins", -1); }
    // Returns a reference, so a test can set the fuel level as well as read it.
    float& Fuel() { return game::SpawnHandler::_carcontroller->fuelLevel; }
    int PopupCount() { return Ride().redLightParent->transform.ChildCount(); }
    // An empty reference counts as not shown.
    static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
};

}  // namespace ridetest
