/*
 * Turns build macros into the constant strings of PromoAddresses; a value defined by the build
 * takes the place of the default here.
 */
#include "game/promo/PromoAddresses.h"

#ifndef PEDICAB_PROMO_SELF_URL
#define PEDICAB_PROMO_SELF_URL ""
#endif
#ifndef PEDICAB_PROMO_GAMELINK2_URL
#define PEDICAB_PROMO_GAMELINK2_URL ""
#endif
#ifndef PEDICAB_PROMO_GAMELINK3_URL
#define PEDICAB_PROMO_GAMELINK3_URL ""
#endif
#ifndef PEDICAB_PROMO_ICONLINK_URL
#define PEDICAB_PROMO_ICONLINK_URL ""
#endif
// The same setting as this game's own store page.
#ifndef PEDICAB_STORE_PAGE_PREFIX
#define PEDICAB_STORE_PAGE_PREFIX "https://play.google.com/store/apps/details?id="
#endif

namespace game {

// C++ leaves the order of static initialisation across source files open, so a static initialiser
// elsewhere must not read these strings.
const std::string PromoAddresses::selfCrossPromoUrl = PEDICAB_PROMO_SELF_URL;
const std::string PromoAddresses::gameLink2Url = PEDICAB_PROMO_GAMELINK2_URL;
const std::string PromoAddresses::gameLink3Url = PEDICAB_PROMO_GAMELINK3_URL;
const std::string PromoAddresses::iconLinkUrl = PEDICAB_PROMO_ICONLINK_URL;
const std::string PromoAddresses::storePagePrefix = PEDICAB_STORE_PAGE_PREFIX;

}  // namespace game
