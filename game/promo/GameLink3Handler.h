#pragma once

#include "game/promo/CrossPromoPanel.h"

namespace game {

inline constexpr PromoCacheNames kGameLink3UtilsNames{"GameLink3_NativeAds.json", "Gamelink3NativeAds_"};

// The cache files of GameLink3Handler: "GameLink3_NativeAds.json" and "Gamelink3NativeAds_" + i + ".png".
class GameLink3Utils : public PromoCacheFiles<kGameLink3UtilsNames> {};

// A further promotion panel (the third game link): its own cache files and download flag, log lines headed "NativeAds:".
class GameLink3Handler : public CrossPromoPanel {
public:
    // A download of this class has been started in this run.
    inline static bool updatesChecked = false;

    engine::Ref<engine::SceneObject> closeButton;

    GameLink3Handler();

    // Fetches the icons it lacks (all of them when `forceReplace`), shows a random entry other
    // than this game, and starts this run's update check when it has not been started.
    engine::Routine updateNativeAds(bool forceReplace) { return ShowEntry(forceReplace); }
    static std::shared_ptr<CrossPromoDescriptor> parseResponse(std::string_view json) {
        return ParseLogged(json, "NativeAds: ");
    }

protected:
    engine::Ref<engine::SceneObject>& CloseObject() override { return closeButton; }
    bool& UpdatesChecked() override { return updatesChecked; }
};

}  // namespace game
