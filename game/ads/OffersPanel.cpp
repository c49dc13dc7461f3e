/*
 * Stores the button's reward kind before asking for the video, because the payment later looks it
 * up in Data_Nal::AdType.
 */
#include "game/ads/OffersPanel.h"

#include "game/ads/Data_Nal.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/MenuSupport.h"

namespace game {

void OffersPanel::ShowRewardedAd(std::int32_t no) {
    Data_Nal::AdType = no;
    if (menu::Present(static_cast<bool>(RewardedAdsController::Instance), "OffersPanel", "RewardedAdsController"))
        RewardedAdsController::Instance->ShowRewardedAd();
}

}  // namespace game
