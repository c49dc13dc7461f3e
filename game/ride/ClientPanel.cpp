/*
 * Copies the carried customer's texts and picks the warning to show each time the panel is
 * enabled, so GamePlayScript::clientRequirement must be set before the panel is activated.
 */
#include "game/ride/ClientPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/GamePlayScript.h"

namespace game {

void ClientPanel::OnEnable() {
    ClientRequirement* requirement = GamePlayScript::clientRequirement.Get();
    if (!requirement) {
        engine::Log::Error("ride", "client panel shown with no carried customer");
        return;
    }
    // Speeding wins when both flags are set. With neither set, both objects keep the state they
    // had.
    if (requirement->overspeed) {
        if (Overspeed) Overspeed->SetActive(true);
        if (redlight) redlight->SetActive(false);
    } else if (requirement->redlightPanelty) {
        if (redlight) redlight->SetActive(true);
        if (Overspeed) Overspeed->SetActive(false);
    }
    if (clientType) clientType->text = requirement->clientType;
    if (clientName) clientName->text = requirement->clientName;
}

}  // namespace game
