#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// The watch-video store: six fixed tiers paying 50 to 5000 coins after 1 to 10 videos. The
// chosen tier is GameConstants::watchVideoAdCount; its videos are asked for with the store's
// own reward kind, whose reward is WatchVideoCompleted.
class WatchVideoStore : public engine::Behaviour {
public:
    // The live store, set on creation.
    inline static engine::Ref<WatchVideoStore> _instance;

    engine::Ref<engine::Text> watchVideo1;
    engine::Ref<engine::Text> watchVideo2;
    engine::Ref<engine::Text> watchVideo3;
    engine::Ref<engine::Text> watchVideo4;
    engine::Ref<engine::Text> watchVideo5;
    engine::Ref<engine::Text> watchVideo10;
    // Videos watched toward each tier, for the run; the stored keys keep them between runs.
    inline static int wV1 = 0;
    inline static int wV2 = 0;
    inline static int wV3 = 0;
    inline static int wV4 = 0;
    inline static int wV5 = 0;
    inline static int wV10 = 0;

    // Chooses `tier` (1, 2, 3, 4, 5 or 10) and asks for its video; any other number changes nothing.
    void WatchVideoAd(int tier);
    // A watched video for the chosen tier: counted, and paid straight into "Coins" once the tier's count is reached.
    void WatchVideoCompleted();
    // Reads every tier's counter from the store and shows it as "count/videos".
    void Init_WatchVideos();

    // The tier's coins, or 0 for a number that is not a tier.
    static int RewardOf(int tier);

protected:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace game
