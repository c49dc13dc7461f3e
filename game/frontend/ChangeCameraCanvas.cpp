/*
 * Ties the ride's canvas mode to this panel being enabled and undoes it on disable; without a ride
 * instance both handlers do nothing.
 */
#include "game/frontend/ChangeCameraCanvas.h"

#include "game/ride/GamePlayScript.h"

namespace game {

void ChangeCameraCanvas::OnEnable() {
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!ride) return;
    ride->ChangeToCameraMode();
    if (isHideBanner) ride->HideBanner();
}

void ChangeCameraCanvas::OnDisable() {
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!ride) return;
    ride->NormalMode();
    if (isHideBanner) ride->ShowBanner();
}

}  // namespace game
