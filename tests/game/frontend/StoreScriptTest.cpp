/*
 * Checks a store whose rows pay coins after a set number of rewarded videos. A test writes its
 * preferences first, then Build creates the store with its labels and runs one frame. Watch takes
 * a video from the row's button to the reward call, and the results are read from the labels, the
 * fill images and the stored values. Progress is kept in preferences under a key ending in the
 * row's number, counted from 1, which is why it outlasts Restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/ads/RewardKind.h"
#include "game/frontend/StoreScript.h"
#include "game/persistence/DatabaseManager.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::Data_Nal;
using game::StoreScript;

struct Row {
    int videos;
    int coins;
};
// Row numbers start at 1, so row n is entry n - 1: row 3 is the last entry and pays 750 coins for
// five videos.
const std::vector<Row> kRows{{1, 100}, {3, 400}, {5, 750}};

// The store on a small panel of its own, with the accessor and the reward dispatcher.
class StoreScriptTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // A static value, which would otherwise carry over from the test before.
        Data_Nal::AdType = 0;
    }
    // Builds the store; its first frame fills the rows.
    StoreScript& Build() {
        SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
        SceneObject::Create("Ads").AddComponent<Data_Nal>();
        SceneObject& panel = SceneObject::Create("Store");
        auto& store = panel.AddComponent<StoreScript>();
        // Build runs more than once in the restart test. Without clearing, the new pointers would
        // be added behind the old ones, and counts[2] would still name a label of the run that
        // ended.
        counts.clear();
        rewards.clear();
        fills.clear();
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            SceneObject& row = panel.CreateChild("Row" + std::to_string(i + 1));
            // The store's lists are parallel, with index i in each belonging to row i + 1, so
            // every pass has to add one entry to all of them.
            store.numberOfvideo.push_back(kRows[i].videos);
            store.reward.push_back(kRows[i].coins);
            counts.push_back(&row.CreateChild("Count").AddComponent<engine::Text>());
            rewards.push_back(&row.CreateChild("Reward").AddComponent<engine::Text>());
            fills.push_back(&row.CreateChild("Fill").AddComponent<engine::Image>());
            store.watchvideoCount.emplace_back(*counts.back());
            store.rewardText.emplace_back(*rewards.back());
            store.watchvideoFill.emplace_back(*fills.back());
        }
        money = &panel.CreateChild("Money").AddComponent<engine::Text>();
        cash = &SceneObject::Create("Header").AddComponent<engine::Text>();
        store.money = *money;
        store.cashtext = *cash;
        Frames(1);
        return store;
    }
    // Row `number`'s button, then its video watched to the end.
    void Watch(StoreScript& store, int number) {
        // This call leaves the row in CurrentVideoNo and the reward kind in AdType. The call after
        // it takes no argument and depends on what was left there, so the order matters.
        store.ShowRewardedAd(number);
        Data_Nal::RewardedAdWatched();
    }
    // A missing key also reads as 0, so tests that care about the difference ask HasKey.
    static int Stored(const std::string& key) { return engine::Prefs().GetInt(key, 0); }

    std::vector<engine::Text*> counts, rewards;
    std::vector<engine::Image*> fills;
    engine::Text* money = nullptr;
    engine::Text* cash = nullptr;
};

TEST_F(StoreScriptTest, TheFirstFrameShowsEachRowsStoredCountFromKeyOneAndItsReward) {
    engine::Prefs().SetInt("GetWatchVideo2", 2);
    engine::Prefs().SetInt("GetWatchVideo3", 4);
    engine::Prefs().SetInt("Coins", 1230);
    StoreScript& store = Build();
    EXPECT_EQ(StoreScript::instance.Get(), &store);
    // One past the last row number, with three rows.
    EXPECT_EQ(store.nextvideoNo, 4);
    const char* shown[] = {"0 / 1", "2 / 3", "4 / 5"};
    const char* paid[] = {"100", "400", "750"};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        EXPECT_EQ(counts[i]->text, shown[i]) << "row " << i + 1;
        EXPECT_EQ(rewards[i]->text, paid[i]) << "row " << i + 1;
    }
    EXPECT_FLOAT_EQ(fills[1]->FillAmount(), 2.0f / 3.0f);
    EXPECT_EQ(money->text, "1230");
}

TEST_F(StoreScriptTest, EachButtonsNumberCountsOnItsOwnRowOnly) {
    StoreScript& store = Build();
    // Row 1 is left out as a witness: its count must stay 0 while the other two move.
    for (int number = 2; number <= 3; ++number) {
        SCOPED_TRACE(number);
        Watch(store, number);
        EXPECT_EQ(Data_Nal::AdType, game::ToAdType(game::RewardKind::StoreRow));
        EXPECT_EQ(store.CurrentVideoNo, number);
        EXPECT_EQ(Stored("GetWatchVideo" + std::to_string(number)), 1);
        EXPECT_EQ(counts[static_cast<std::size_t>(number - 1)]->text, "1 / " + std::to_string(kRows[static_cast<std::size_t>(number - 1)].videos));
    }
    EXPECT_EQ(Stored("GetWatchVideo1"), 0);
    EXPECT_EQ(counts[0]->text, "0 / 1");
    // Counting rows from 0 instead of 1 would leave this key behind.
    EXPECT_FALSE(engine::Prefs().HasKey("GetWatchVideo0"));
}

TEST_F(StoreScriptTest, ARowPaysOnceItsCountIsReachedAndStartsAgain) {
    engine::Prefs().SetInt("Coins", 50);
    StoreScript& store = Build();
    // One video short of the five, so the coins stay at 50. The fifth then brings 50 + 750 = 800
    // and sets the count back to 0.
    for (int i = 0; i < 4; ++i) Watch(store, 3);
    EXPECT_EQ(counts[2]->text, "4 / 5");
    EXPECT_EQ(Stored("Coins"), 50);
    Watch(store, 3);
    EXPECT_EQ(Stored("Coins"), 800);
    EXPECT_EQ(Stored("GetWatchVideo3"), 0);
    EXPECT_EQ(counts[2]->text, "0 / 5");
    EXPECT_FLOAT_EQ(fills[2]->FillAmount(), 0.0f);
    EXPECT_EQ(money->text, "800");
    EXPECT_EQ(cash->text, "800");
    // A one-video row pays every video.
    Watch(store, 1);
    Watch(store, 1);
    // Two videos on the one-video row add 100 each to the 800.
    EXPECT_EQ(Stored("Coins"), 1000);
    EXPECT_EQ(counts[0]->text, "0 / 1");
}

TEST_F(StoreScriptTest, CountsAndPaymentsLastAcrossRestartsOfTheGame) {
    engine::Prefs().SetInt("Coins", 10);
    Watch(Build(), 3);
    // Build's result was not kept, so the second video goes through the static instance. Two
    // videos before the restart and three after it make row 3's five, and 10 + 750 = 760.
    Watch(*StoreScript::instance, 3);
    Restart();
    StoreScript& again = Build();
    EXPECT_EQ(counts[2]->text, "2 / 5");
    for (int i = 0; i < 3; ++i) Watch(again, 3);
    EXPECT_EQ(Stored("Coins"), 760);
    Restart();
    // Restarting once more after the payment shows that the return to 0 was stored as well as the
    // coins.
    Build();
    EXPECT_EQ(counts[2]->text, "0 / 5");
    EXPECT_EQ(Stored("Coins"), 760);
}

TEST_F(StoreScriptTest, ACountStoredAboveItsRowsNumberPaysAtTheNextVideo) {
    engine::Prefs().SetInt("GetWatchVideo3", 7);
    StoreScript& store = Build();
    // From 7 a count going up never equals 5, so the row must pay on reaching or passing its
    // number. It pays 750 once and returns to 0 without carrying the surplus over.
    Watch(store, 3);
    EXPECT_EQ(Stored("Coins"), 750);
    EXPECT_EQ(Stored("GetWatchVideo3"), 0);
}

TEST_F(StoreScriptTest, ANumberNoRowCarriesIsLoggedAndCountsNothing) {
    StoreScript& store = Build();
    // The valid numbers are 1 to 3; these lie just outside on both sides, with one negative.
    for (int number : {0, 4, -1}) {
        // Cleared on each pass, so that only a message from this number can satisfy the check.
        engine::Log::Clear();
        Watch(store, number);
        EXPECT_TRUE(engine::Log::Contains("no store row " + std::to_string(number))) << number;
        EXPECT_FALSE(engine::Prefs().HasKey("GetWatchVideo" + std::to_string(number))) << number;
    }
    EXPECT_EQ(Stored("Coins"), 0);
}

TEST_F(StoreScriptTest, AVideoFinishedAfterTheStoresSceneIsGoneIsLoggedAndPaysNothing) {
    StoreScript& store = Build();
    store.ShowRewardedAd(1);
    // The store goes away between the start of the video and its end, so the reward kind is still
    // set when nobody is left to take it.
    SceneObject::DestroyImmediate(store.Object());
    engine::Log::Clear();
    Data_Nal::RewardedAdWatched();
    // Counting the lines, instead of only looking for one, shows that the message is written
    // exactly once.
    int lines = 0;
    for (const engine::LogLine& line : engine::Log::Snapshot())
        if (line.text.find("reward kind 6") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Stored("GetWatchVideo1"), 0);
    EXPECT_EQ(Stored("Coins"), 0);
}

}  // namespace
