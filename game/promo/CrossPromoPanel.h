#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"
#include "game/promo/CrossPromoDescriptor.h"
#include "game/promo/CrossPromoFiles.h"

namespace engine {
class Button;
class Image;
class SceneObject;
}  // namespace engine

namespace game {

// A routine run on behalf of a panel that can be waited on, and the value it left.
struct RoutineResult {
    std::shared_ptr<bool> result = std::make_shared<bool>(false);
    engine::RoutineHandle target;
};

// What sets one panel class apart: its log prefix and cache files.
struct PromoPanelKind {
    const char* logPrefix;  // "SelfCrossPromo: " or "NativeAds: "
    std::filesystem::path (*settingsFilePath)();
    bool (*configFileExists)();
    std::filesystem::path (*imagePath)(int index);
    std::shared_ptr<PromoSprite> (*sprite)(int index);
};

// A promotion panel: shows one other game from the cached descriptor (or the first download),
// with its icon and a button to its store page, and looks for a newer descriptor once per run
// and class. The four panel classes differ only in their kind.
class CrossPromoPanel : public engine::Behaviour {
public:
    using AppItem = game::AppItem;
    using CrossPromoDescriptor = game::CrossPromoDescriptor;

    // A descriptor (256 KB) or an icon (2 MB) is never downloaded past these.
    static constexpr std::size_t kDescriptorDownloadBytes = kDescriptorMaxBytes;
    static constexpr std::size_t kIconDownloadBytes = kIconMaxBytes;

    bool logOn = false;
    std::string configFileUrl;
    engine::Ref<engine::Image> PromoImage;
    engine::Ref<engine::Button> PlayBtn;
    // Scene data too: the store page's address is this prefix and the entry's identifier, and
    // an entry with this game's own identifier is never shown.
    std::string storePagePrefix;
    std::string ownId;

    std::shared_ptr<CrossPromoDescriptor> currentDesc;
    int randomNumberofApps = 0;
    std::string id;

    void Start() override;

    // Marks this class's download as started and starts it.
    void checkForUpdates();
    // Reads the descriptor file into currentDesc; a file that cannot be read leaves it empty.
    void loadConfig();
    // The click action for the store page of `storeId` (nothing for an identifier that is not plain).
    std::function<void()> getBtnAction(const std::string& storeId);
    engine::Routine DownloadJsonDescriptor();
    engine::Routine updateMoreAppsPage(std::string responseJson);
    // Sets `*result` to whether icon `index` was downloaded and written.
    engine::Routine downloadImage(int index, std::shared_ptr<bool> result);

    // The descriptor in `json`, or nothing after the parse error line written with `logPrefix`.
    static std::shared_ptr<CrossPromoDescriptor> ParseLogged(std::string_view json, const char* logPrefix);

protected:
    explicit CrossPromoPanel(const PromoPanelKind& kind) : kind_(kind) {}
    engine::Routine ShowEntry(bool forceReplace);
    virtual engine::Ref<engine::SceneObject>& CloseObject() = 0;
    virtual bool& UpdatesChecked() = 0;

private:
    void Info(std::string_view text) const;
    void Error(std::string_view text) const;
    void ShowPanel(bool shown);

    const PromoPanelKind& kind_;
    engine::UiEvent<>::ListenerId playAction_ = 0;
};

}  // namespace game
