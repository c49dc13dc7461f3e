#pragma once

#include "game/promo/CrossPromoPanel.h"

namespace game {

inline constexpr PromoCacheNames kIconLinkUtilsNames{"icon_Ads.json", "IconAds_"};

// The cache files of IconLinkHandler: "icon_Ads.json" and "IconAds_" + i + ".png".
class IconLinkUtils : public PromoCacheFiles<kIconLinkUtilsNames> {};

// A further promotion panel (the icon link): its own cache files and download flag, log lines headed "NativeAds:".
class IconLinkHandler : public CrossPromoPanel {
public:
    // A download of this class has been started in this run.
    inline static bool updatesChecked = false;

    engine::Ref<engine::SceneObject> closeButton;

    IconLinkHandler();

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
