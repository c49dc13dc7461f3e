// The ride controller's reactions to the player crossing a signal on red.
#include "engine/core/SceneObject.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/RideGoal.h"

namespace game {

namespace {
constexpr float kPopupSeconds = 1.0f;  // seconds of game time
constexpr int kRedLightCoins = 20;
}  // namespace

void GamePlayScript::SignaleCrossed() {
    if (goal) goal->RanRedLight();
    if (!redlight || !redLightParent) return;
    engine::SceneObject& copy = redlight.InstantiateUnder(redLightParent->transform);
    _tempredlightObj = copy;
    engine::SceneObject::Destroy(copy, kPopupSeconds);
}

void GamePlayScript::SignaleCrossedwithPanelty() {
    if (redLightPanelty && redLightParent) {
        engine::SceneObject& copy = redLightPanelty.InstantiateUnder(redLightParent->transform);
        _tempredlightObjPanelty = copy;
        engine::SceneObject::Destroy(copy, kPopupSeconds);
    }
    MinusCoins(kRedLightCoins);
    if (goal) {
        goal->Fined(RideFailure::RedLight);
        goal->RanRedLight();
    }
}

}  // namespace game
