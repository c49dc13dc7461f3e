/*
 * Builds the shared promotion panel with a constant table of GameLink2Utils functions, which tie
 * it to this panel's cache.
 */
#include "game/promo/GameLink2Handler.h"

namespace game {
namespace {

const PromoPanelKind kKind{"NativeAds: ", &GameLink2Utils::GetSettingsFilePath, &GameLink2Utils::ConfigFileExists,
                           &GameLink2Utils::GetImagePath, &GameLink2Utils::GetSprite};

}  // namespace

GameLink2Handler::GameLink2Handler() : CrossPromoPanel(kKind) {}

}  // namespace game
