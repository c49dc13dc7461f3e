#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace game {

// A panel of video offers whose buttons each name the reward kind they pay (coins: kinds 1 and 7).
class OffersPanel : public engine::Behaviour {
public:
    // Sets the reward kind to `no` and asks for a rewarded video.
    void ShowRewardedAd(std::int32_t no);
};

}  // namespace game
