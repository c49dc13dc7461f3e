#include "game/promo/SelfCrossPromotionHandler.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/TextureLibrary.h"
#include "tests/game/promo/PromoTestScene.h"

namespace {

using namespace promotest;
using game::SelfCrossPromotionHandler;

const std::vector<std::string> kThree{"com.maker.bus", "com.maker.tram", "com.maker.ferry"};
const std::vector<std::string> kFive{"com.maker.bus", "com.maker.tram", "com.maker.ferry", "com.maker.cab",
                                     "com.maker.rail"};

TEST_F(PromoFixture, FirstRunDownloadsTheDescriptorAndEveryIconAndShowsOneEntry) {
    Serve(3, kThree);
    const auto parts = MakePanel();
    ASSERT_TRUE(Until([&] { return parts.image->Object().ActiveSelf(); }));
    EXPECT_TRUE(engine::Log::Contains("SelfCrossPromo: First time file load"));
    EXPECT_TRUE(engine::Log::Contains("SelfCrossPromo: Descriptor downloaded"));
    EXPECT_EQ(Stored("Sandlow_SelfCrossPromo.json"), Descriptor(3, kThree));
    for (int i = 0; i < 3; ++i) {
        const std::string icon = "/icon/" + std::to_string(i) + ".png";
        EXPECT_EQ(Stored("SelfCrossPromo_" + std::to_string(i) + ".png"), IconPng(static_cast<std::uint8_t>(10 * i + 1)));
        EXPECT_EQ(server.Hits(icon), 1);
    }
    EXPECT_TRUE(parts.close->ActiveSelf());
    const SelfCrossPromotionHandler& panel = *parts.panel;
    EXPECT_EQ(panel.id, kThree.at(static_cast<std::size_t>(panel.randomNumberofApps)));
    // The icon on show is the chosen entry's, decoded.
    const auto texture = engine::TextureLibrary::Find(parts.image->sprite);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->rgba[0], 10 * panel.randomNumberofApps + 1);
    EXPECT_EQ(server.Hits("/desc.json"), 1);
    EXPECT_TRUE(SelfCrossPromotionHandler::updatesChecked);
}

TEST_F(PromoFixture, DownloadedVersionReplacesTheCacheOnlyWhenGreater) {
    struct Case {
        const char* name;
        int cached;
        std::vector<std::string> cachedIds;
        int downloaded;
        std::vector<std::string> downloadedIds;
        bool replaced;
    };
    const Case cases[] = {
        {"the same version", 3, kThree, 3, kThree, false},
        {"the same version with other entries", 3, kFive, 3, kThree, false},
        {"an older version", 5, kThree, 4, kFive, false},
        {"a newer version with fewer entries", 3, kFive, 4, kThree, true},
        {"a newer version with more entries", 3, kThree, 4, kFive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        NewProgramRun();
        for (const auto& entry : fs::directory_iterator(dataFolder))
            if (entry.path().extension() == ".png" || entry.path().extension() == ".json") fs::remove(entry.path());
        engine::Log::Clear();
        Cache(c.cached, c.cachedIds);
        Serve(c.downloaded, c.downloadedIds);
        const int iconHitsBefore = server.Hits("/icon/0.png");
        const auto parts = MakePanel();
        // The cache is on show at once, before any download came back.
        Frames(1);
        EXPECT_TRUE(parts.image->Object().ActiveSelf());
        const std::string done = c.replaced ? "SelfCrossPromo: Descriptor downloaded" : "SelfCrossPromo: Downloaded version is not new.";
        ASSERT_TRUE(UntilLogged(done));
        if (!c.replaced) {
            Idle(0.2);
            EXPECT_EQ(Stored("Sandlow_SelfCrossPromo.json"), Descriptor(c.cached, c.cachedIds));
            EXPECT_EQ(server.Hits("/icon/0.png"), iconHitsBefore);
            EXPECT_EQ(Stored("SelfCrossPromo_0.png"), IconPng(200));
            continue;
        }
        const int count = static_cast<int>(c.downloadedIds.size());
        ASSERT_TRUE(Until([&] { return server.Hits("/icon/" + std::to_string(count - 1) + ".png") > 0 && parts.panel->id != ""; }));
        Idle(0.2);
        EXPECT_EQ(Stored("Sandlow_SelfCrossPromo.json"), Descriptor(c.downloaded, c.downloadedIds));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Stored("SelfCrossPromo_" + std::to_string(i) + ".png"), IconPng(static_cast<std::uint8_t>(10 * i + 1))) << i;
        // Entries the new list no longer has lose their icons.
        for (int i = count; i < static_cast<int>(c.cachedIds.size()); ++i)
            EXPECT_FALSE(Has("SelfCrossPromo_" + std::to_string(i) + ".png")) << i;
        ASSERT_TRUE(parts.panel->currentDesc);
        EXPECT_EQ(parts.panel->currentDesc->Version, c.downloaded);
        EXPECT_LT(parts.panel->randomNumberofApps, count);
    }
}

TEST_F(PromoFixture, CacheServesTheNextRunAndOneDownloadIsMadePerRunAndClass) {
    Serve(3, kThree);
    auto parts = MakePanel();
    ASSERT_TRUE(Until([&] { return parts.image->Object().ActiveSelf(); }));
    EXPECT_EQ(server.Hits("/desc.json"), 1);

    // The next scene's panel of the same class in this run: the cache, no download.
    SceneObject::Destroy(parts.panel->Object());
    Frames(1);
    ASSERT_FALSE(parts.panel);
    parts = MakePanel();
    Frames(1);
    EXPECT_TRUE(parts.image->Object().ActiveSelf());
    Idle();
    EXPECT_EQ(server.Hits("/desc.json"), 1);
    // Another class keeps its own flag and cache.
    auto other = MakePanel<game::GameLink2Handler>("Other");
    ASSERT_TRUE(Until([&] { return other.image->Object().ActiveSelf(); }));
    EXPECT_EQ(server.Hits("/desc.json"), 2);
    EXPECT_TRUE(Has("GameLink2_NativeAds.json"));
    EXPECT_TRUE(Has("Gamelink2NativeAds_0.png"));
    EXPECT_TRUE(engine::Log::Contains("NativeAds: First time file load"));

    // The next run shows the cache while its one download is still on its way.
    Restart();
    NewProgramRun();
    server.Route("/desc.json", {.body = Descriptor(3, kThree), .delaySeconds = 1.0f});
    parts = MakePanel();
    Frames(1);
    EXPECT_TRUE(parts.image->Object().ActiveSelf());
    EXPECT_FALSE(parts.image->sprite.empty());
    ASSERT_TRUE(UntilLogged("SelfCrossPromo: Downloaded version is not new."));
    EXPECT_EQ(server.Hits("/desc.json"), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Hits("/icon/" + std::to_string(i) + ".png"), 2);  // this class and the other
}

TEST_F(PromoFixture, MissingIconsAreFetchedBeforeTheCacheIsShown) {
    Cache(3, kThree);
    fs::remove(dataFolder / "SelfCrossPromo_1.png");
    Serve(3, kThree);
    MakePanel();
    ASSERT_TRUE(UntilLogged("SelfCrossPromo: Downloaded version is not new."));
    EXPECT_EQ(server.Hits("/icon/0.png"), 0);
    EXPECT_EQ(server.Hits("/icon/1.png"), 1);
    EXPECT_EQ(Stored("SelfCrossPromo_1.png"), IconPng(11));
}

TEST_F(PromoFixture, ThisGameItselfIsNeverShown) {
    Cache(1, {kOwnId, "com.maker.bus", kOwnId});
    Serve(1, {kOwnId});
    const auto parts = MakePanel();
    ASSERT_TRUE(Until([&] { return parts.image->Object().ActiveSelf(); }));
    for (int i = 0; i < 20; ++i) {
        parts.panel->StartRoutine(parts.panel->updateUI(false));
        EXPECT_EQ(parts.panel->id, "com.maker.bus");
        EXPECT_EQ(parts.panel->randomNumberofApps, 1);
    }
}

TEST_F(PromoFixture, ListWithNothingToShowHidesThePanelAndStillChecksForUpdates) {
    const std::vector<std::vector<std::string>> lists{{}, {kOwnId}, {kOwnId, kOwnId}};
    for (const auto& ids : lists) {
        SCOPED_TRACE(ids.size());
        Restart();
        NewProgramRun();
        engine::Log::Clear();
        for (const auto& entry : fs::directory_iterator(dataFolder))
            if (entry.path().extension() == ".png" || entry.path().extension() == ".json") fs::remove(entry.path());
        Cache(2, ids);
        Serve(2, ids);
        const int hits = server.Hits("/desc.json");
        auto parts = MakePanel();
        parts.image->Object().SetActive(true);
        parts.close->SetActive(true);
        ASSERT_TRUE(UntilLogged("SelfCrossPromo: Downloaded version is not new."));
        EXPECT_EQ(server.Hits("/desc.json"), hits + 1);
        EXPECT_FALSE(parts.image->Object().ActiveSelf());
        EXPECT_FALSE(parts.close->ActiveSelf());
        EXPECT_EQ(parts.play->onClick.ListenerCount(), 0u);
    }
}

TEST_F(PromoFixture, ClickOpensOnlyTheEntryOnShow) {
    Cache(1, {"com.maker.bus", "com.maker.tram", "com.maker.ferry"});
    Serve(1, {"com.maker.bus"});
    const auto parts = MakePanel();
    ASSERT_TRUE(UntilLogged("SelfCrossPromo: Downloaded version is not new."));
    std::set<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        parts.panel->StartRoutine(parts.panel->updateUI(false));
        shown.insert(parts.panel->id);
    }
    ASSERT_GT(shown.size(), 1u);
    engine::Log::Clear();
    parts.play->Click();
    EXPECT_EQ(LinesWith("links: "), 1);
    EXPECT_EQ(LinesWith(std::string(kStorePrefix) + parts.panel->id), 1);
}

TEST_F(PromoFixture, StoreIdentifierThatIsNotPlainOpensNothing) {
    Cache(1, {"com.maker.bus&referrer=evil"});
    Serve(1, {"x"});
    const auto parts = MakePanel();
    ASSERT_TRUE(UntilLogged("SelfCrossPromo: Downloaded version is not new."));
    engine::Log::Clear();
    parts.play->Click();
    EXPECT_EQ(LinesWith("links: "), 0);
    EXPECT_EQ(LinesWith("store identifier is not a plain one"), 1);
}

TEST_F(PromoFixture, IconThatCannotBeShownLogsOneLineAndShowsNoIcon) {
    std::string broken = IconPng(5, 16);
    for (std::size_t i = 40; i < broken.size() - 12; ++i) broken[i] = static_cast<char>(broken[i] ^ 0x5a);
    struct Case {
        const char* name;
        testsupport::TestHttpsServer::Response icon;
        std::string line;  // the refusal
    };
    const Case cases[] = {
        {"not a PNG", {.body = "<html>hello</html>"}, "not a PNG image"},
        {"too large a picture", {.body = IconPng(9, 1100)}, "1100x1100"},
        {"broken", {.body = broken}, "broken PNG"},
        {"over the download cap", {.body = std::string(3 * 1024 * 1024, 'p')}, "SelfCrossPromo: WWW error: the answer is larger than"},
        {"not found", {.status = 404}, "SelfCrossPromo: WWW error: HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        NewProgramRun();
        engine::Log::Clear();
        for (const auto& entry : fs::directory_iterator(dataFolder))
            if (entry.path().extension() == ".png" || entry.path().extension() == ".json") fs::remove(entry.path());
        Serve(1, {"com.maker.bus"});
        server.Route("/icon/0.png", c.icon);
        const auto parts = MakePanel();
        ASSERT_TRUE(Until([&] { return parts.image->Object().ActiveSelf(); }));
        EXPECT_TRUE(parts.image->sprite.empty());
        EXPECT_EQ(LinesWith(c.line), 1);
        EXPECT_EQ(engine::Log::Contains("SelfCrossPromo: Failded to load image"), c.line.find("WWW error") != std::string::npos);
    }
}

TEST_F(PromoFixture, DamagedCacheStaysAndNoDownloadIsMadeThatRun) {
    const std::vector<std::pair<const char*, std::function<void()>>> damage{
        {"not JSON", [&] { Put("Sandlow_SelfCrossPromo.json", "{\"Version\": 3, \"AppsList-Android\": ["); }},
        {"wrong types", [&] { Put("Sandlow_SelfCrossPromo.json", R"({"Version": "3", "AppsList-Android": []})"); }},
        {"a link", [&] {
             Put("elsewhere.json", Descriptor(3, kThree));
             fs::create_symlink(dataFolder / "elsewhere.json", dataFolder / "Sandlow_SelfCrossPromo.json");
         }},
        {"a folder", [&] { fs::create_directory(dataFolder / "Sandlow_SelfCrossPromo.json"); }},
    };
    Serve(4, kThree);
    for (const auto& [name, make] : damage) {
        SCOPED_TRACE(name);
        Restart();
        NewProgramRun();
        engine::Log::Clear();
        fs::remove_all(dataFolder / "Sandlow_SelfCrossPromo.json");
        make();
        const int hits = server.Hits("/desc.json");
        const auto parts = MakePanel();
        Idle(0.3);
        EXPECT_EQ(LinesWith("SelfCrossPromo: Json parse error"), 1);
        EXPECT_EQ(LinesWith("SelfCrossPromo: desciptor is NULL"), 1);
        EXPECT_EQ(server.Hits("/desc.json"), hits);
        EXPECT_FALSE(parts.image->Object().ActiveSelf());
        EXPECT_TRUE(Has("Sandlow_SelfCrossPromo.json"));
    }
}

TEST_F(PromoFixture, DescriptorThatFailsLeavesTheCacheAsItWas) {
    struct Case {
        const char* name;
        testsupport::TestHttpsServer::Response answer;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a server error", {.status = 404}, {"SelfCrossPromo: WWW error: HTTP 404"}},
        {"not JSON", {.body = "<html>"}, {"SelfCrossPromo: Json parse error", "SelfCrossPromo: Error parsing downloaded descriptor file"}},
        {"a huge version", {.body = R"({"Version": 1e99, "AppsList-Android": []})"},
         {"SelfCrossPromo: Json parse error", "SelfCrossPromo: Error parsing downloaded descriptor file"}},
        {"over the cap", {.body = std::string(300 * 1024, ' ') + "{}"}, {"SelfCrossPromo: WWW error: the answer is larger than 262144 bytes"}},
        {"a redirect to http",
         {.status = 302, .headers = {{"Location", "http://127.0.0.1:1/desc.json"}}},
         {"SelfCrossPromo: WWW error: refused: not an https address"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        NewProgramRun();
        engine::Log::Clear();
        Cache(3, kThree);
        server.Route("/desc.json", c.answer);
        const auto parts = MakePanel();
        ASSERT_TRUE(UntilLogged(c.lines.back()));
        for (const std::string& line : c.lines) EXPECT_EQ(LinesWith(line), 1) << line;
        EXPECT_EQ(Stored("Sandlow_SelfCrossPromo.json"), Descriptor(3, kThree));
        EXPECT_TRUE(parts.image->Object().ActiveSelf());
    }
}

}  // namespace
