/*
 * Shows one promoted entry from a cached list and refreshes that list from the network. With a
 * cached descriptor Start loads it and runs ShowEntry, which then starts the download if this
 * class has not checked yet; without one it downloads at once. A download goes through
 * updateMoreAppsPage, which compares versions, drops surplus icons, stores the text and runs
 * ShowEntry again. These routines share currentDesc, which can be replaced while one of them
 * waits, so ShowEntry and downloadImage each hold their own pointer to the list they work on.
 */
#include "game/promo/CrossPromoPanel.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoredFile.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frontend/MenuSupport.h"

namespace game {
namespace {

constexpr const char* kCategory = "promo";

std::string Text(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Silent unless logOn is set, whereas Error below writes regardless of it.
void CrossPromoPanel::Info(std::string_view text) const {
    if (logOn) engine::Log::Info(kCategory, kind_.logPrefix + std::string(text));
}

void CrossPromoPanel::Error(std::string_view text) const {
    engine::Log::Error(kCategory, kind_.logPrefix + std::string(text));
}

void CrossPromoPanel::Start() {
    if (kind_.configFileExists()) {
        // Must come before ShowEntry, which takes its list from currentDesc as soon as it runs.
        loadConfig();
        StartRoutine(ShowEntry(false));
    } else {
        checkForUpdates();
    }
    Info("data path: " + kind_.settingsFilePath().string());
}

void CrossPromoPanel::checkForUpdates() {
    // Set when the download starts, not when it succeeds, so ShowEntry does not start another
    // after a failure.
    UpdatesChecked() = true;
    StartRoutine(DownloadJsonDescriptor());
}

void CrossPromoPanel::loadConfig() {
    const engine::StoredFileRead read = engine::StoredFile::Read(kind_.settingsFilePath(), kDescriptorMaxBytes);
    if (!read.Ok()) {
        Error("Json parse error (the descriptor file " + (read.missing ? std::string("is missing") : read.error) + ")");
        currentDesc = nullptr;
        return;
    }
    currentDesc = ParseLogged(Text(read.bytes), kind_.logPrefix);
}

std::shared_ptr<CrossPromoDescriptor> CrossPromoPanel::ParseLogged(std::string_view json, const char* logPrefix) {
    DescriptorParse parsed = ParseDescriptor(json);
    if (!parsed.descriptor) {
        engine::Log::Error(kCategory, std::string(logPrefix) + "Json parse error (" + parsed.error + ")");
        return nullptr;
    }
    return std::make_shared<CrossPromoDescriptor>(std::move(*parsed.descriptor));
}

std::function<void()> CrossPromoPanel::getBtnAction(const std::string& storeId) {
    // The action may outlive the panel, so it holds a Ref that it can test instead of a bare
    // `this`. The address is put together now, and a later change of storePagePrefix does not
    // reach it.
    const engine::Ref<CrossPromoPanel> self(*this);
    const std::string address = storePagePrefix + storeId;
    const bool plain = IsPlainStoreId(storeId);
    return [self, address, plain] {
        if (!self) return;
        // Anything else could change what the address opens.
        if (!plain) {
            self->Error("the chosen entry's store identifier is not a plain one; its page is not opened");
            return;
        }
        menu::OpenLink(address);
    };
}

engine::Routine CrossPromoPanel::DownloadJsonDescriptor() {
    // A build without the setting promotes nothing new: not a fault.
    if (configFileUrl.empty()) {
        Info("no descriptor address is set");
        co_return;
    }
    const auto request =
        engine::WebRequest::Get({.url = configFileUrl, .maxBytes = kDescriptorDownloadBytes});
    co_await engine::WaitAsync(request);
    if (request->Failed()) {
        Error("WWW error: " + request->Error());
        co_return;
    }
    Info("Descriptor downloaded");
    co_await updateMoreAppsPage(request->Text());
}

// The text is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the routine is suspended.
engine::Routine CrossPromoPanel::updateMoreAppsPage(std::string responseJson) {
    const std::shared_ptr<CrossPromoDescriptor> downloaded = ParseLogged(responseJson, kind_.logPrefix);
    if (!downloaded) {
        Error("Error parsing downloaded descriptor file");
        co_return;
    }
    bool force = false;
    if (kind_.configFileExists()) {
        // Another panel of this class may have written the file since this one started.
        if (!currentDesc) loadConfig();
        // An equal version counts as not new: with 5 stored, a downloaded 5 ends here and 6 goes
        // on. When the stored file cannot be parsed there is nothing to compare, and the download
        // is taken whatever its version.
        if (currentDesc && currentDesc->Version >= downloaded->Version) {
            Info("Downloaded version is not new.");
            co_return;
        }
        const int oldCount = currentDesc ? currentDesc->AppsCount : 0;
        // Going from five entries to three removes icons 3 and 4. Icons 0 to 2 are left for the
        // forced ShowEntry to overwrite.
        for (int i = downloaded->AppsCount; i < oldCount; ++i) {
            const std::filesystem::path icon = kind_.imagePath(i);
            if (engine::StoredFile::Exists(icon) && !engine::StoredFile::Remove(icon))
                Error("cannot remove the icon file " + icon.filename().string());
        }
        // Icon files are named by index alone, so an existing file may show the entry that held
        // that index in the old list.
        force = true;
    } else {
        Info("First time file load");
    }
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(responseJson.data());
    const std::filesystem::path file = kind_.settingsFilePath();
    // The text is stored as received, so the next start parses the same bytes. A failed write is
    // only logged, and this run goes on with the list in memory.
    if (file.empty() || !engine::StoredFile::Write(file, {bytes, responseJson.size()}, error))
        Error("cannot write the descriptor file (" + (file.empty() ? std::string("no data folder") : error) + ")");
    currentDesc = downloaded;
    co_await ShowEntry(force);
}

// The flag is shared so that it stays alive for both this routine and the one waiting on it. It is
// cleared first, so every early exit reads as a failure.
engine::Routine CrossPromoPanel::downloadImage(int index, std::shared_ptr<bool> result) {
    *result = false;
    // This is the list current now, which may no longer be the one the caller is counting through,
    // hence the range check on index.
    const std::shared_ptr<CrossPromoDescriptor> desc = currentDesc;
    if (!desc || index < 0 || static_cast<std::size_t>(index) >= desc->Items.size()) co_return;
    const auto request =
        engine::WebRequest::Get({.url = desc->Items[static_cast<std::size_t>(index)].IconUrl, .maxBytes = kIconDownloadBytes});
    co_await engine::WaitAsync(request);
    if (request->Failed()) {
        Error("WWW error: " + request->Error());
        co_return;
    }
    std::string error;
    const std::filesystem::path file = kind_.imagePath(index);
    if (file.empty() || !engine::StoredFile::Write(file, request->Bytes(), error)) {
        Error("cannot write the icon file (" + (file.empty() ? std::string("no data folder") : error) + ")");
        co_return;
    }
    *result = true;
}

void CrossPromoPanel::ShowPanel(bool shown) {
    if (CloseObject()) CloseObject()->SetActive(shown);
    if (PromoImage) PromoImage->Object().SetActive(shown);
}

engine::Routine CrossPromoPanel::ShowEntry(bool forceReplace) {
    // A later download may replace currentDesc while this one waits for its icons.
    const std::shared_ptr<CrossPromoDescriptor> desc = currentDesc;
    if (!desc) {
        Error("desciptor is NULL");
        co_return;
    }
    for (int i = 0; i < desc->AppsCount; ++i) {
        // Without forceReplace only icons that have no file yet are fetched. Downloads run one
        // after another, and a failed one is logged without stopping the rest.
        if (!forceReplace && engine::StoredFile::Exists(kind_.imagePath(i))) continue;
        RoutineResult download;
        download.target = StartRoutine(downloadImage(i, download.result));
        co_await engine::WaitRoutine(download.target);
        if (!*download.result) Error("Failded to load image");
    }

    // Every entry but this game itself, chosen evenly: what choosing again until another comes
    // up gives, and an end when there is none.
    std::vector<int> choices;
    // With four entries and this game at index 1, choices holds 0, 2 and 3.
    for (int i = 0; i < desc->AppsCount; ++i)
        if (desc->Items[static_cast<std::size_t>(i)].Id != ownId) choices.push_back(i);
    if (choices.empty()) {
        ShowPanel(false);
        Info("no other game to show");
    } else {
        const int pick = engine::Runtime::Current().random.Range(0, static_cast<int>(choices.size()));
        // The pick is a position in choices and has to be mapped back to an index into Items,
        // which also names the icon file.
        randomNumberofApps = choices[static_cast<std::size_t>(pick)];
        id = desc->Items[static_cast<std::size_t>(randomNumberofApps)].Id;
        ShowPanel(true);
        if (PromoImage) {
            const std::shared_ptr<PromoSprite> sprite = kind_.sprite(randomNumberofApps);
            // An icon that cannot be loaded clears the name, so the picture of an earlier entry
            // does not stay beside the new link.
            PromoImage->sprite = sprite ? sprite->name : std::string();
        }
        // One action, for the entry on show: a click never opens the pages of earlier choices.
        if (PlayBtn) {
            // 0 means that no action has been added yet.
            if (playAction_ != 0) PlayBtn->onClick.RemoveListener(playAction_);
            playAction_ = PlayBtn->onClick.AddListener(getBtnAction(id));
        }
    }
    // Reached whether or not an entry was shown. A forced run comes from a download itself, and a
    // first download has already set the flag, so neither starts another.
    if (!forceReplace && !UpdatesChecked()) checkForUpdates();
}

}  // namespace game
