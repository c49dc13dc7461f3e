#pragma once

// A promotion panel on objects of the tests' own, a local HTTPS server that serves its
// descriptor and icons, and a fresh data folder for its cache.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/promo/GameLink2Handler.h"
#include "game/promo/GameLink3Handler.h"
#include "game/promo/IconLinkHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "tests/support/Downloads.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestHttpsServer.h"

namespace promotest {

namespace fs = std::filesystem;
using engine::Ref;
using engine::SceneObject;

inline constexpr const char* kOwnId = "com.pedicab.citytaxi";
inline constexpr const char* kStorePrefix = "https://store.example/details?id=";

template <typename Panel>
struct PanelParts {
    Ref<Panel> panel;
    Ref<engine::Image> image;
    Ref<engine::Button> play;
    Ref<SceneObject> close;
};

// A PNG icon of one colour, `size` pixels square.
inline std::string IconPng(std::uint8_t red, int size = 4) {
    engine::PixelImage image{size, size, {}};
    for (int i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), {red, 40, 90, 255});
    const fs::path folder = testsupport::MakeTempFolder("pedicab-icon");
    EXPECT_TRUE(engine::Screenshot::WritePng(image, folder / "i.png"));
    std::ifstream in(folder / "i.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(folder);
    return bytes;
}

class PromoFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::WebRequest::SetExtraTrustedCertificates(server.CertificateFile());
        NewProgramRun();
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::WebRequest::SetExtraTrustedCertificates({});
        RuntimeFixture::TearDown();
    }

    // What the class-wide flags are when the program starts.
    static void NewProgramRun() {
        game::SelfCrossPromotionHandler::updatesChecked = false;
        game::GameLink2Handler::updatesChecked = false;
        game::GameLink3Handler::updatesChecked = false;
        game::IconLinkHandler::updatesChecked = false;
    }

    // A descriptor of `version` listing `ids`, entry i's icon at /icon/i.png on the server.
    std::string Descriptor(int version, const std::vector<std::string>& ids) const {
        std::string list;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i > 0) list += ", ";
            list += R"({"AppTitle": "Game )" + std::to_string(i) + R"(", "IconUrl": ")" +
                    server.Url("/icon/" + std::to_string(i) + ".png") + R"(", "Id": ")" + ids[i] + "\"}";
        }
        return "{\"Version\": " + std::to_string(version) + ", \"AppsList-Android\": [" + list + "]}";
    }
    // Serves that descriptor at /desc.json and an icon for every entry (red = 10 * i + `shade`).
    void Serve(int version, const std::vector<std::string>& ids, std::uint8_t shade = 1) {
        server.Route("/desc.json", {.body = Descriptor(version, ids)});
        for (std::size_t i = 0; i < ids.size(); ++i)
            server.Route("/icon/" + std::to_string(i) + ".png", {.body = IconPng(static_cast<std::uint8_t>(10 * i + shade))});
    }
    // The cache as an earlier run left it: the descriptor file and an icon for every entry.
    void Cache(int version, const std::vector<std::string>& ids, std::uint8_t shade = 200) {
        Put("Sandlow_SelfCrossPromo.json", Descriptor(version, ids));
        for (std::size_t i = 0; i < ids.size(); ++i)
            Put("SelfCrossPromo_" + std::to_string(i) + ".png", IconPng(static_cast<std::uint8_t>(shade + i)));
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dataFolder / name, std::ios::binary) << bytes;
    }
    std::string Stored(const std::string& name) const {
        std::ifstream in(dataFolder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Has(const std::string& name) const { return fs::exists(fs::symlink_status(dataFolder / name)); }

    // A panel as the scenes build one: inactive image and close button, the panel's fields set.
    template <typename Panel = game::SelfCrossPromotionHandler>
    PanelParts<Panel> MakePanel(const std::string& name = "Promo") {
        SceneObject& root = SceneObject::Create(name);
        SceneObject& imageObject = root.CreateChild("PromoImage");
        auto& image = imageObject.AddComponent<engine::Image>();
        auto& play = imageObject.CreateChild("Play").AddComponent<engine::Button>();
        SceneObject& close = root.CreateChild("Close");
        imageObject.SetActive(false);
        close.SetActive(false);
        auto& panel = root.AddComponent<Panel>();
        panel.logOn = true;
        panel.configFileUrl = server.Url("/desc.json");
        panel.PromoImage = image;
        panel.PlayBtn = play;
        panel.storePagePrefix = kStorePrefix;
        panel.ownId = kOwnId;
        if constexpr (std::is_same_v<Panel, game::SelfCrossPromotionHandler>) panel.closeBtn = close;
        else panel.closeButton = close;
        return {panel, image, play, close};
    }

    bool Until(const std::function<bool()>& done) { return testsupport::FramesUntil(Rt(), done); }
    bool UntilLogged(const std::string& text) {
        return Until([&] { return engine::Log::Contains(text); });
    }
    // Frames for `seconds` of real time, for what should not happen in that time.
    void Idle(double seconds = 0.5) {
        testsupport::FramesUntil(Rt(), [] { return false; }, seconds);
    }
    static int LinesWith(const std::string& fragment) {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if ((line.category + ": " + line.text).find(fragment) != std::string::npos) ++n;
        return n;
    }

    testsupport::TestHttpsServer server;
};

}  // namespace promotest
