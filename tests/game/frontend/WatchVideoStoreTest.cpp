/*
 * Checks a store with six tiers, each paying coins after its own number of videos. Open brings up
 * the test menu, adds the store to the menu's panel, wires one text per tier and opens it through
 * the menu script. Watch picks a tier and reports its video as finished. Progress lives in static
 * counters and also under one preference key per tier, so the tests compare texts, stored values
 * and, after a restart, the counters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardKind.h"
#include "game/frontend/WatchVideoStore.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::SceneObject;
using game::Data_Nal;
using game::WatchVideoStore;

// A tier is picked by its number of videos, not by its place in the table: WatchVideoAd(10) means
// the sixth entry.
struct Tier {
    int videos;
    int coins;
    const char* key;
};
constexpr std::array<Tier, 6> kTiers{{{1, 50, "WatchVideo1"},
                                      {2, 150, "WatchVideo2"},
                                      {3, 250, "WatchVideo3"},
                                      {4, 500, "WatchVideo4"},
                                      {5, 1000, "WatchVideo5"},
                                      {10, 5000, "WatchVideo10"}}};

// The watch-video store on the test menu's own panel, its six texts in tier order.
class WatchVideoStoreTest : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // This value and the next are static and would otherwise carry over from the test before.
        game::GameConstants::watchVideoAdCount = 1;
        Data_Nal::AdType = 0;
    }
    WatchVideoStore& Open() {
        OpenMenu();
        SceneObject& panel = *parts.watchVideo;
        auto& store = panel.AddComponent<WatchVideoStore>();
        // In the same order as kTiers, because the loop below pairs texts and keys by index.
        engine::Ref<engine::Text>* fields[] = {&store.watchVideo1, &store.watchVideo2, &store.watchVideo3,
                                               &store.watchVideo4, &store.watchVideo5, &store.watchVideo10};
        for (std::size_t i = 0; i < kTiers.size(); ++i) {
            texts[i] = &panel.CreateChild(kTiers[i].key).AddComponent<engine::Text>();
            *fields[i] = *texts[i];
        }
        // Opened only after the texts are wired, since opening reads the counts back and shows
        // them.
        parts.script->WatchVideoStore();
        Frames(1);
        return store;
    }
    void Watch(WatchVideoStore& store, int tier) {
        store.WatchVideoAd(tier);
        Data_Nal::RewardedAdWatched();
    }
    // The header's coin text sits on the first child of _COINSobject.
    std::string Header() { return parts.script->_COINSobject->transform.Child(0).Object().GetComponent<engine::Text>()->text; }

    std::array<engine::Text*, 6> texts{};
};

TEST_F(WatchVideoStoreTest, EveryTierPaysOnItsLastVideoAndStartsAgain) {
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        const Tier& t = kTiers[i];
        SCOPED_TRACE(t.key);
        WatchVideoStore& store = Open();
        // Read anew for each tier, so the check does not depend on what earlier tiers have paid.
        const int before = Store().GetInt("Coins", 0);
        // Stops one video short of the tier's number. For tier 1 the loop does not run at all, and
        // the text must read 0/1.
        for (int n = 1; n < t.videos; ++n) Watch(store, t.videos);
        EXPECT_EQ(Store().GetInt("Coins", 0), before);
        EXPECT_EQ(texts[i]->text, std::to_string(t.videos - 1) + "/" + std::to_string(t.videos));
        EXPECT_EQ(Store().GetInt(t.key, 0), t.videos - 1);
        Watch(store, t.videos);
        EXPECT_EQ(Data_Nal::AdType, game::ToAdType(game::RewardKind::WatchVideoStore));
        EXPECT_EQ(game::GameConstants::watchVideoAdCount, t.videos);
        EXPECT_EQ(Store().GetInt("Coins", 0), before + t.coins);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Store().GetInt(t.key, -1), 0);
        EXPECT_EQ(texts[i]->text, "0/" + std::to_string(t.videos));
        EXPECT_EQ(Header(), std::to_string(before + t.coins));
    }
    // Tier 1 pays every video: its counter never leaves 0.
    WatchVideoStore& store = Open();
    Store().SetInt("Coins", 0);
    Watch(store, 1);
    Watch(store, 1);
    EXPECT_EQ(Store().GetInt("Coins", 0), 100);
    EXPECT_EQ(WatchVideoStore::wV1, 0);
}

TEST_F(WatchVideoStoreTest, TheTiersCountApartAndKeepTheirCountsAcrossRestarts) {
    WatchVideoStore& store = Open();
    // Two of three and one of ten: both tiers stay unfinished, so nothing has been paid when the
    // restart comes.
    Watch(store, 3);
    Watch(store, 3);
    Watch(store, 10);
    EXPECT_EQ(texts[2]->text, "2/3");
    EXPECT_EQ(texts[1]->text, "0/2");
    EXPECT_EQ(texts[5]->text, "1/10");
    RestartInMenu();
    // A new run: the class-wide counters start from nothing and are read back as the store opens.
    WatchVideoStore::wV3 = 0;
    WatchVideoStore::wV10 = 0;
    WatchVideoStore& again = Open();
    EXPECT_EQ(texts[2]->text, "2/3");
    EXPECT_EQ(texts[5]->text, "1/10");
    // The counter was set to 0 above, so the 2 can only have come from the preferences.
    EXPECT_EQ(WatchVideoStore::wV3, 2);
    // The third video, counted on from the two before the restart, completes the tier and pays its
    // 250.
    Watch(again, 3);
    EXPECT_EQ(Store().GetInt("Coins", 0), 250);
}

TEST_F(WatchVideoStoreTest, ANumberThatIsNoTierChangesNothing) {
    WatchVideoStore& store = Open();
    // Different from the fixture's 1, so a refused number must leave an earlier choice as it was
    // and not put back a default.
    game::GameConstants::watchVideoAdCount = 2;
    // 6 and 7 fall in the gap between tiers 5 and 10, and the others lie outside the range.
    for (int tier : {0, 6, 7, 11, -1}) {
        store.WatchVideoAd(tier);
        EXPECT_EQ(game::GameConstants::watchVideoAdCount, 2) << tier;
        EXPECT_EQ(Data_Nal::AdType, 0) << tier;
    }
    // A chosen tier outside the table pays nothing when a video of the store's kind finishes.
    game::GameConstants::watchVideoAdCount = 7;
    // Set directly, because WatchVideoAd refuses such a number and the payout would never see it.
    // The payout has to check the tier for itself.
    Data_Nal::AdType = game::ToAdType(game::RewardKind::WatchVideoStore);
    Data_Nal::RewardedAdWatched();
    EXPECT_EQ(Store().GetInt("Coins", 0), 0);
    // Checks for the keys themselves, as a stored 0 would also be a change.
    for (const Tier& t : kTiers) EXPECT_FALSE(Store().HasKey(t.key)) << t.key;
}

TEST_F(WatchVideoStoreTest, AVideoFinishedAfterTheStoresSceneIsGoneIsLoggedAndPaysNothing) {
    WatchVideoStore& store = Open();
    store.WatchVideoAd(1);
    // The store is destroyed after its video has started, so the reward call finds the kind set
    // but nobody to pay.
    SceneObject::DestroyImmediate(store.Object());
    engine::Log::Clear();
    Data_Nal::RewardedAdWatched();
    EXPECT_TRUE(engine::Log::Contains("reward kind 12: no WatchVideoStore"));
    EXPECT_EQ(Store().GetInt("Coins", 0), 0);
}

}  // namespace
