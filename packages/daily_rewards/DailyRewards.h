#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class SceneObject;
}

namespace packages::daily_rewards {

// Interim interface; the package's own branch replaces this file.
class DailyRewards : public engine::Behaviour {
public:
    inline static engine::Ref<DailyRewards> instance;
    inline static engine::UiEvent<int> onClaimPrize;
    engine::Ref<engine::SceneObject> card;
    int ClaimableDay() const { return 0; }
    bool CanClaim() const { return false; }
    void Claim() {}
    void Close() {}
};

struct DailyRewardsPanelDesc {
    std::array<std::string, 7> rewardLabels;
};

DailyRewards& BuildDailyRewardsPanel(engine::SceneObject& canvas, const DailyRewardsPanelDesc& desc);

}  // namespace packages::daily_rewards
