/*
 * Builds the shared promotion panel with the SelfCrossPromoUtils functions, so the common code
 * reads and writes this panel's own cache.
 */
#include "game/promo/SelfCrossPromotionHandler.h"

namespace game {
namespace {

const PromoPanelKind kKind{"SelfCrossPromo: ", &SelfCrossPromoUtils::GetSettingsFilePath, &SelfCrossPromoUtils::ConfigFileExists,
                           &SelfCrossPromoUtils::GetImagePath, &SelfCrossPromoUtils::GetSprite};

}  // namespace

SelfCrossPromotionHandler::SelfCrossPromotionHandler() : CrossPromoPanel(kKind) {}

}  // namespace game
