/*
 * Switches the canvas to camera mode and its camera on while the object is enabled, and undoes
 * both on disabling.
 */
#include "game/ads/ChangeCameraNativeAds.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/frontend/MenuSupport.h"

namespace game {

namespace {
constexpr const char* kName = "ChangeCameraNativeAds";
}  // namespace

void ChangeCameraNativeAds::OnEnable() {
    // The two references are checked separately, so a missing canvas still lets the camera come
    // on.
    if (menu::Present(static_cast<bool>(canvas), kName, "canvas"))
        canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    if (menu::Present(static_cast<bool>(UICamera), kName, "UICamera")) UICamera->SetEnabled(true);
}

void ChangeCameraNativeAds::OnDisable() {
    // The camera may have gone with its scene first.
    if (UICamera) UICamera->SetEnabled(false);
    // Overlay is set outright; the mode the canvas had before OnEnable is not remembered.
    if (canvas) canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;
}

}  // namespace game
