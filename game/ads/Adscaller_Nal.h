#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Shows a full-screen advert each time its object is enabled, on devices with more than
// 1024 MB: the second network's video on a routed device, else the facade's interstitial.
class Adscaller_Nal : public engine::Behaviour {
public:
    // The devices that see no full-screen advert here: at most this many megabytes.
    static constexpr int kMinimumRamMb = 1024;

    // The facade's interstitial, when it has loaded; any error is logged and play goes on.
    void AdmobInterstitail();
    // The second network's advert on its default placement, when ready; nothing is rewarded.
    void VideoAds();

protected:
    void OnEnable() override;
};

}  // namespace game
