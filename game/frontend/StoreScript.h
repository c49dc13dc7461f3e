#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The rewarded-video store: rows that each pay their coins once their number of videos has
// been watched. Row k (from 1) counts under "GetWatchVideo" + k and is entry k - 1 of the
// arrays; its button passes k.
class StoreScript : public engine::Behaviour {
public:
    // The live store, set before its first frame.
    inline static engine::Ref<StoreScript> instance;

    std::vector<int> numberOfvideo;  // per row: videos to watch for the reward
    std::vector<int> reward;         // per row: coins paid
    std::vector<engine::Ref<engine::Text>> watchvideoCount;  // per row: "count / videos"
    std::vector<engine::Ref<engine::Text>> rewardText;       // per row: the reward
    std::vector<engine::Ref<engine::Image>> watchvideoFill;  // per row, may be empty: the share watched
    engine::Ref<engine::Text> money;     // the coin balance, on the store
    engine::Ref<engine::Text> cashtext;  // the coin balance, elsewhere on the screen
    int CurrentVideoNo = 0;  // row number (from 1) of the video being watched
    int nextvideoNo = 0;     // running key number while the rows are filled

    // Chooses row `no` (from 1) and asks for a rewarded video of the store's kind.
    void ShowRewardedAd(int no);
    // A watched video: one more on the chosen row, paying the row's coins when its count is reached.
    void WatchStatus();

    void Start() override;

private:
    void ShowRow(std::size_t row, int count);
    void ShowBalance(int coins, bool both);
};

}  // namespace game
