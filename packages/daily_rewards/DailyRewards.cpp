#include "packages/daily_rewards/DailyRewards.h"

#include "engine/core/SceneObject.h"

namespace packages::daily_rewards {

DailyRewards& BuildDailyRewardsPanel(engine::SceneObject& canvas, const DailyRewardsPanelDesc&) {
    engine::SceneObject& root = canvas.CreateChild("DailyRewards");
    root.SetActive(false);
    auto& d = root.AddComponent<DailyRewards>();
    d.card = root;
    return d;
}

}  // namespace packages::daily_rewards
