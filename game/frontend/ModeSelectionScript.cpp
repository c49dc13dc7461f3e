/*
 * Switches a canvas between two render modes as its object is enabled and disabled; only enabling
 * reports an unset canvas.
 */
#include "game/frontend/ModeSelectionScript.h"

#include "engine/ui/Canvas.h"
#include "game/frontend/MenuSupport.h"

namespace game {

void ModeSelectionScript::OnEnable() {
    if (menu::Present(static_cast<bool>(_canvas), "ModeSelectionScript", "_canvas")) _canvas->SetRenderMode(1);
}

void ModeSelectionScript::OnDisable() {
    if (_canvas) _canvas->SetRenderMode(0);
}

}  // namespace game
