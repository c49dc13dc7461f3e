#pragma once

#include "game/promo/CrossPromoPanel.h"

namespace game {

inline constexpr PromoCacheNames kSelfCrossPromoUtilsNames{"Sandlow_SelfCrossPromo.json", "SelfCrossPromo_"};

// The cache files of SelfCrossPromotionHandler: "Sandlow_SelfCrossPromo.json" and "SelfCrossPromo_" + i + ".png".
class SelfCrossPromoUtils : public PromoCacheFiles<kSelfCrossPromoUtilsNames> {};

// The main promotion panel: its own cache files and download flag, log lines headed "SelfCrossPromo:".
class SelfCrossPromotionHandler : public CrossPromoPanel {
public:
    // A download of this class has been started in this run.
    inline static bool updatesChecked = false;

    engine::Ref<engine::SceneObject> closeBtn;

    SelfCrossPromotionHandler();

    // Fetches the icons it lacks (all of them when `forceReplace`), shows a random entry other
    // than this game, and starts this run's update check when it has not been started.
    engine::Routine updateUI(bool forceReplace) { return ShowEntry(forceReplace); }
    static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view json) {
        return ParseLogged(json, "SelfCrossPromo: ");
    }

protected:
    engine::Ref<engine::SceneObject>& CloseObject() override { return closeBtn; }
    bool& UpdatesChecked() override { return updatesChecked; }
};

}  // namespace game
