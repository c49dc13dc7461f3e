/*
 * Builds the shared promotion panel with the GameLink3Utils functions, which tie it to this
 * panel's own cache files.
 */
#include "game/promo/GameLink3Handler.h"

namespace game {
namespace {

const PromoPanelKind kKind{"NativeAds: ", &GameLink3Utils::GetSettingsFilePath, &GameLink3Utils::ConfigFileExists,
                           &GameLink3Utils::GetImagePath, &GameLink3Utils::GetSprite};

}  // namespace

GameLink3Handler::GameLink3Handler() : CrossPromoPanel(kKind) {}

}  // namespace game
