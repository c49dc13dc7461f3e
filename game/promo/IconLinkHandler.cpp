/*
 * Builds the shared promotion panel with the IconLinkUtils functions, which tie it to this panel's
 * own cache files.
 */
#include "game/promo/IconLinkHandler.h"

namespace game {
namespace {

const PromoPanelKind kKind{"NativeAds: ", &IconLinkUtils::GetSettingsFilePath, &IconLinkUtils::ConfigFileExists,
                           &IconLinkUtils::GetImagePath, &IconLinkUtils::GetSprite};

}  // namespace

IconLinkHandler::IconLinkHandler() : CrossPromoPanel(kKind) {}

}  // namespace game
