/*
 * Copies type and name into shared statics; later edits need another enabling.
 */
#include "game/ride/ClientRequirement.h"

namespace game {

void ClientRequirement::OnEnable() {
    _clientType = clientType;
    _clientName = clientName;
}

}  // namespace game
