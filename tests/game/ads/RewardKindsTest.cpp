/*
 * Checks what rewarded videos pay for kinds 0 to 12, on the AdMob route and on the video network,
 * when they finish, are skipped or fail. RewardTargets writes the device and network settings,
 * starts the services and builds the objects that receive rewards; a test then sets
 * Data_Nal::AdType, shows a video and lets it end. Payment is judged by comparing a predicted Paid
 * with the one read by Now. Effects add up over a test, so a prediction starts from the current
 * state and not from zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/StoreScript.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/WatchVideoStore.h"
#include "game/ride/GameConstants.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GamePlayScript.h"
#include "tests/game/ads/AdServicesFixture.h"

namespace {

using engine::SceneObject;
using game::AdToast;
using game::Data_Nal;
using game::GamePlayScript;

// Registered as the stunt controller will register itself, so the dispatcher pays it.
class StuntStandIn : public game::StuntVideoRewards {
public:
    int revived = 0;
    int doubled = 0;
    void ResetVehicleOnVideoWatched() override { ++revived; }
    void DoubleCashReward() override { ++doubled; }

protected:
    void OnCreate() override { instance = this; }
};

// The order matters: the values index the playback, log line and test name arrays below.
enum class Outcome { Finished, Skipped, Failed };

// What every reward could change.
struct Paid {
    int coins = 0;
    float damage = 0.0f;
    bool demagePanel = false;
    bool fuelPanel = false;
    int revived = 0;
    int doubled = 0;

    // Floats are compared exactly, which works because the expected damage is either copied from
    // the ride or set to 0.0f.
    bool operator==(const Paid&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints the fields on a mismatch.
void PrintTo(const Paid& p, std::ostream* os) {
    *os << "coins " << p.coins << ", damage " << p.damage << ", repair panel " << p.demagePanel << ", fuel panel "
        << p.fuelPanel << ", revived " << p.revived << ", doubled " << p.doubled;
}

constexpr int kFare = 9;
constexpr int kDailyReward = 250;
constexpr int kStoreRowCoins = 100;  // the store's one row pays after a single video
constexpr int kTierOneCoins = 50;

// The targets of every kind, on one route, with every video ending one way.
class RewardTargets : public adstest::AdServicesFixture {
protected:
    bool Routed() const { return routed_; }
    Outcome Result() const { return result_; }

    void Begin(bool routed, Outcome result) {
        routed_ = routed;
        result_ = result;
        // The device facts and both settings files have to be in place before StartServices, as
        // the route and the way videos end depend on them.
        Device(Routed() ? "HUAWEI P30" : "Pixel 7");
        const char* playback[] = {"finish", "skip", "fail"};
        const auto o = static_cast<int>(Result());
        // This network has a separate switch for a video that cannot be shown, so Failed leaves
        // playback out; "fail" goes only into the other network's file below.
        Settings("ads_sdk.json", std::string(R"({"loadMilliseconds": 1, "videoMilliseconds": 1, )") +
                                     (Result() == Outcome::Failed ? R"("showFails": true})"
                                                                  : std::string(R"("playback": ")") + playback[o] + "\"}"));
        Settings("video_ads.json", std::string(R"({"readyMilliseconds": 0, "videoMilliseconds": 100, "playback": ")") +
                                       playback[o] + "\"}");
        controller = &StartServices();
        ASSERT_EQ(game::AdsIds_Quillmoor::isHuaweiDevice, Routed());

        SceneObject::Create("Database").AddComponent<game::DatabaseManager>();
        SceneObject::Create("VehicleScreen").AddComponent<game::VehicleSelection>();
        menu = &SceneObject::Create("MainMenu").AddComponent<game::MainMenu>();
        menu->coinsToAdd = kDailyReward;
        stunt = &SceneObject::Create("Stunt").AddComponent<StuntStandIn>();
        SceneObject& rideObject = SceneObject::Create("Ride");
        ride = &rideObject.AddComponent<GamePlayScript>();
        demagePanel = &SceneObject::Create("DemagePanel");
        fuelPanel = &SceneObject::Create("FuelPanel");
        ride->DemagePanel = demagePanel;
        ride->FuelPanel = fuelPanel;
        BuildStores();
        Frames(2);  // every target has started
        // Set after the two frames, so nothing that runs as the targets start can overwrite it.
        GamePlayScript::TotalFair = kFare;
    }

    // The store with one row of one video, chosen as its button chooses it, and the watch-video
    // store on its first tier.
    void BuildStores() {
        SceneObject& storePanel = SceneObject::Create("Store");
        auto& store = storePanel.AddComponent<game::StoreScript>();
        store.numberOfvideo = {1};
        store.reward = {kStoreRowCoins};
        store.watchvideoCount = {storePanel.CreateChild("Count").AddComponent<engine::Text>()};
        store.rewardText = {storePanel.CreateChild("Reward").AddComponent<engine::Text>()};
        store.money = storePanel.CreateChild("Money").AddComponent<engine::Text>();
        store.cashtext = storePanel.CreateChild("Cash").AddComponent<engine::Text>();
        // Rows count from 1, so this picks the first entry of the one-element lists above.
        store.CurrentVideoNo = 1;
        SceneObject& tiers = SceneObject::Create("WatchVideoStore");
        auto& watch = tiers.AddComponent<game::WatchVideoStore>();
        for (auto* text : {&watch.watchVideo1, &watch.watchVideo2, &watch.watchVideo3, &watch.watchVideo4,
                           &watch.watchVideo5, &watch.watchVideo10})
            *text = tiers.CreateChild("Tier").AddComponent<engine::Text>();
        // With the count at 1 a video pays the first tier, kTierOneCoins.
        game::GameConstants::watchVideoAdCount = 1;
    }

    // Puts every target back as a fresh offer finds it.
    void Ready() {
        // Damage above zero and both panels up give kinds 3 and 4 something to undo. Coins and the
        // stunt counters are left to grow.
        ride->CarDamageValue = 0.6f;
        demagePanel->SetActive(true);
        fuelPanel->SetActive(true);
    }
    Paid Now() const {
        return {engine::Prefs().GetInt("Coins", 0), ride->CarDamageValue, demagePanel->ActiveSelf(),
                fuelPanel->ActiveSelf(), stunt->revived, stunt->doubled};
    }
    // The video of the route runs to its end and the next one loads.
    void Watch() {
        // The routed video lasts 100 ms, so 0.3 s sees it end. On the other route the first Answer
        // brings the video's events and the second the load of the next video, without which the
        // next ShowRewardedAd would have nothing to show.
        controller->ShowRewardedAd();
        if (Routed()) {
            RunSeconds(0.3f);
        } else {
            Answer();
            Answer();
        }
    }

    game::RewardedAdsController* controller = nullptr;
    game::MainMenu* menu = nullptr;
    StuntStandIn* stunt = nullptr;
    GamePlayScript* ride = nullptr;
    SceneObject* demagePanel = nullptr;
    SceneObject* fuelPanel = nullptr;

private:
    bool routed_ = false;
    Outcome result_ = Outcome::Finished;
};

class RewardKindsTest : public RewardTargets, public ::testing::WithParamInterface<std::tuple<bool, Outcome>> {
protected:
    void SetUp() override {
        RewardTargets::SetUp();
        Begin(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
};

// Finished videos on the route of the parameter.
class RewardRaceTest : public RewardTargets, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RewardTargets::SetUp();
        Begin(GetParam(), Outcome::Finished);
    }
};

TEST_P(RewardKindsTest, OnlyAFinishedVideoPaysAndItPaysTheKindThatWasSet) {
    struct Kind {
        int kind;
        std::function<void(Paid&)> pays;
    };
    // Each entry edits a copy of the state from before the video, so whatever it leaves alone must
    // not change. Kind 5 pays three times the fare, 3 * 9 = 27 coins; kinds 0 and 11 pay nothing.
    const Kind kinds[] = {
        {0, [](Paid&) {}},
        {1, [](Paid& p) { p.coins += 1000; }},
        {2, [](Paid& p) { p.coins += 1000; }},
        {3, [](Paid& p) { p.damage = 0.0f, p.demagePanel = false; }},
        {4, [](Paid& p) { p.fuelPanel = false; }},
        {5, [](Paid& p) { p.coins += 3 * kFare; }},
        {6, [](Paid& p) { p.coins += kStoreRowCoins; }},
        {7, [](Paid& p) { p.coins += 500; }},
        {8, [](Paid& p) { ++p.revived; }},
        {9, [](Paid& p) { p.coins += kDailyReward; }},
        {10, [](Paid& p) { ++p.doubled; }},
        {11, [](Paid&) {}},
        {12, [](Paid& p) { p.coins += kTierOneCoins; }},
    };
    for (const Kind& k : kinds) {
        Ready();
        Paid expected = Now();
        // After a skipped or failed video the expected state stays the one taken before it,
        // whatever the kind.
        if (Result() == Outcome::Finished) k.pays(expected);
        Data_Nal::AdType = k.kind;
        Watch();
        EXPECT_EQ(Now(), expected) << "kind " << k.kind;
        EXPECT_EQ(Data_Nal::AdType, k.kind) << "the kind is never cleared";
    }
    // On the AdMob route the toast comes with the reward event and not with the payment, so kinds
    // 0 and 11 raise one as well: 13 finished videos give 13 toasts.
    if (Routed()) {
        const char* line[] = {"The ad was successfully shown.", "The ad was skipped before reaching the end.",
                              "The ad failed to be shown."};
        EXPECT_TRUE(engine::Log::Contains(line[static_cast<int>(Result())]));
        // One error line for each failed video, 13 over the table; the other two outcomes must log
        // none.
        EXPECT_EQ(ErrorLines("The ad failed to be shown."), Result() == Outcome::Failed ? static_cast<int>(std::size(kinds)) : 0);
        EXPECT_EQ(AdToast::Count(), 0);
    } else {
        // The facade's reward event carries its own toast.
        EXPECT_EQ(AdToast::Count(), Result() == Outcome::Finished ? static_cast<int>(std::size(kinds)) : 0);
    }
}

TEST_P(RewardRaceTest, TwoOffersPressedBeforeAVideoEndsPayTheSecondKindOnce) {
    Ready();
    Paid expected = Now();
    // Only the 500 coins of kind 7 are expected. Damage stays at 0.6 and the repair panel stays
    // up, since the kind counts as it stands when the video ends, not when it was shown.
    expected.coins += 500;
    Data_Nal::AdType = 3;
    controller->ShowRewardedAd();
    Data_Nal::AdType = 7;
    controller->ShowRewardedAd();  // a video is on screen already
    if (Routed()) RunSeconds(0.3f);
    else Answer(), Answer();
    EXPECT_EQ(Now(), expected);
}

TEST_P(RewardRaceTest, ATargetGoneBeforeTheVideoEndsIsOneLineAndNothingElse) {
    struct Gone {
        int kind;
        const char* target;
    };
    for (const Gone& g : {Gone{3, "GamePlayScript"}, Gone{8, "GameManagerScript"}}) {
        const int kind = g.kind;
        engine::Log::Clear();
        Data_Nal::AdType = kind;
        controller->ShowRewardedAd();
        // The ride (or the stunt level) is left while the video plays.
        if (kind == 3) SceneObject::DestroyImmediate(ride->Object());
        else SceneObject::DestroyImmediate(stunt->Object());
        if (Routed()) RunSeconds(0.3f);
        else Answer(), Answer();
        EXPECT_EQ(ErrorLines("reward kind " + std::to_string(kind) + ": no " + g.target), 1) << kind;
    }
}

// Builds names such as RoutedSkipped; GoogleTest needs them unique and made of letters, digits and
// underscores.
std::string Name(const ::testing::TestParamInfo<std::tuple<bool, Outcome>>& info) {
    const char* outcome[] = {"Finished", "Skipped", "Failed"};
    return std::string(std::get<0>(info.param) ? "Routed" : "AdMob") + outcome[static_cast<int>(std::get<1>(info.param))];
}

// Two routes by three outcomes make six runs of the whole table.
INSTANTIATE_TEST_SUITE_P(BothRoutes, RewardKindsTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Outcome::Finished, Outcome::Skipped, Outcome::Failed)),
                         Name);
INSTANTIATE_TEST_SUITE_P(BothRoutes, RewardRaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Routed" : "AdMob"; });

}  // namespace
