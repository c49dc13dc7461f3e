/*
 * Offers one advert each time the object is enabled: OnEnable tests the memory figure, then the
 * routing flag, both statics of AdsIds_Quillmoor, and calls one of the two show methods.
 */
#include "game/ads/Adscaller_Nal.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ads/AdsIds_Quillmoor.h"
#include "packages/video_ads/VideoAds.h"

namespace game {

void Adscaller_Nal::OnEnable() {
    // Small devices, and any before the identifier holder has run, see none.
    if (AdsIds_Quillmoor::systemRam <= kMinimumRamMb) return;
    if (AdsIds_Quillmoor::isHuaweiDevice) VideoAds();
    else AdmobInterstitail();
}

void Adscaller_Nal::AdmobInterstitail() {
    try {
        // An interstitial that has not loaded is passed over without waiting; the next enabling
        // asks again.
        if (AdMob_Nal::IsInterstitialReady()) AdMob_Nal::ShowInterstitial();
    } catch (const std::exception& e) {
        engine::Log::Error("Adscaller_Nal", e.what());
    }
}

void Adscaller_Nal::VideoAds() {
    using packages::video_ads::VideoAds;
    if (VideoAds::IsReady()) VideoAds::Show();
}

}  // namespace game
