/*
 * Checks that the ride's screens can be worked with a thumb and that stacked offers never trap the
 * player. The layout suite opens one screen after another and measures the buttons the fixture
 * reports as reachable: size, place on the canvas and on the card, listeners and overlaps. The
 * offer tests instead tap through the refuel offer and the store, and check which buttons still
 * take input while one card covers another. Both fixtures clear the static rewarded ad after
 * starting the ride and again at the end, so the offers are met without a video.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Nal.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/content/gameplay/RideUiFixture.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using game::GamePlayScript;

// The card a button sits on, if any.
const SceneObject* CardAbove(const SceneObject& o) {
    // The search begins at the parent, so the nearest enclosing card wins. Null means the button
    // stands free, like the ride's own controls may, and the card check is then left out.
    for (const engine::Transform* t = o.transform.Parent(); t; t = t->Parent())
        if (t->Object().Name() == "Card") return &t->Object();
    return nullptr;
}

// Every screen of a career ride in turn, at both of a phone's shapes.
class RideScreenLayout : public ridetest::RideUiFixture, public ::testing::WithParamInterface<Vec2> {
protected:
    void SetUp() override {
        RideUiFixture::SetUp();
        StartRide(1, GetParam());
        // No rewarded video: the offers must still leave a way on.
        game::AdMob_Nal::rewardedAd.reset();
    }
    void TearDown() override {
        // The ad is static, so it is cleared for whichever test follows in the same process.
        game::AdMob_Nal::rewardedAd.reset();
        RideUiFixture::TearDown();
    }
    void Check(const std::string& screen) {
        SCOPED_TRACE(screen);
        const Vec2 canvas = CanvasSize();
        const std::vector<engine::Button*> buttons = Reachable();
        // A screen without a reachable button would leave the player stuck, and the loop below
        // would pass without checking anything.
        EXPECT_GE(buttons.size(), 1u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Button& b = *buttons[i];
            const Rect r = b.GetComponent<engine::RectTransform>()->CanvasBounds();
            const std::string name = b.Object().Path();
            EXPECT_GE(r.Height(), 64.0f - 0.01f) << name << " is too small for a thumb";
            EXPECT_GE(r.Width(), 64.0f - 0.01f) << name << " is too small for a thumb";
            EXPECT_TRUE(r.min.x >= -0.01f && r.min.y >= -0.01f && r.max.x <= canvas.x + 0.01f && r.max.y <= canvas.y + 0.01f)
                << name << " leaves the screen";
            if (const SceneObject* card = CardAbove(b.Object())) {
                const Rect c = card->GetComponent<engine::RectTransform>()->CanvasBounds();
                // Unlike the canvas check above, this one has no slack: a button may touch its
                // card's edge but not pass it.
                EXPECT_TRUE(r.min.x >= c.min.x && r.min.y >= c.min.y && r.max.x <= c.max.x && r.max.y <= c.max.y)
                    << name << " leaves its card";
            }
            // A button without a listener looks right but ignores the press.
            EXPECT_GT(b.onClick.ListenerCount(), 0u) << name << " does nothing";
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const Rect overlap = r.Intersect(buttons[j]->GetComponent<engine::RectTransform>()->CanvasBounds());
                // Overlaps thinner than half a unit pass. A button ending at x = 200.3 beside one
                // starting at 200 shares a strip 0.3 wide, which is accepted; a strip 0.5 wide or
                // more fails unless its height is below 0.5.
                EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() < 0.5f || overlap.Height() < 0.5f)
                    << name << " overlaps " << buttons[j]->Object().Path();
            }
        }
    }
    // The optional step runs before the screen is switched on, so its text is in place for the
    // layout; an empty function is skipped. Switching the screen off directly bypasses its own
    // close button, and the last frame lets the ride settle before the next screen.
    void Shown(const engine::Ref<SceneObject>& screen, const std::string& name, const std::function<void()>& before = {}) {
        ASSERT_TRUE(screen) << name;
        if (before) before();
        screen->SetActive(true);
        Frames(2);
        Check(name);
        screen->SetActive(false);
        Frames(1);
    }
};

TEST_P(RideScreenLayout, EveryScreenHasThumbSizedWorkingButtonsOnItsCardThatDoNotOverlap) {
    // The bare ride comes first, while no panel has been opened that could cover its buttons.
    Check("riding");
    GamePlayScript& r = *ride;
    SceneObject& someone = SceneObject::Create("Someone");
    auto& wish = someone.AddComponent<game::ClientRequirement>();
    wish.clientName = "Ada";
    wish.clientType = "Engineer";
    wish.overspeed = true;
    Frames(1);
    // The customer's fields are complete before the static reference is set, and the reference is
    // cleared right after the one panel that needs it.
    GamePlayScript::clientRequirement = wish;
    Shown(r.ClientPanel, "client panel");
    GamePlayScript::clientRequirement.Reset();
    Shown(r.objectiveScreen, "objective", [&] { r.ShowObjectiveScreen(std::string("Pick and drop two customers.")); });
    Shown(r.FuelPanel, "refuel offer");
    Shown(r.DemagePanel, "repair offer");
    Shown(r.FullFuelPanel, "tank full");
    Shown(r.CarUptoDatePanel, "no repair needed");
    Shown(r.StorePanel, "store");
    Shown(r.rateScreen, "rate");
    Shown(r.levelcompleteScreen, "results");
    Shown(r.levelfailScreen, "ride failed");
    Shown(r.missionGoal->completeScreen, "level passed");
    r.Pause();
    Frames(1);
    Check("paused");
    r.Resume();
    // An empty tank with nothing to pay with: the offer grows a way on, and still fits.
    game::SpawnHandler::_carcontroller->fuelLevel = 0.0f;
    // Nothing asks for the offer here: the ride has to notice the empty tank by itself within
    // these two frames.
    Frames(2);
    // Being active in the hierarchy means that the panel around the row is open too, not just that
    // the row is switched on.
    ASSERT_TRUE(r.fuelRideOn && r.fuelRideOn->ActiveInHierarchy());
    Check("refuel offer with its way on");
    // Leaves the offer by its own way on, so that the map is checked over the ride and not over
    // the refuel card.
    r.RideOnEmpty();
    Frames(1);
    // The map, over the ride.
    One("MapView").SetActive(true);
    Frames(2);
    Check("map");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, RideScreenLayout, ::testing::ValuesIn(ridetest::kPhoneShapes),
                         [](const ::testing::TestParamInfo<Vec2>& shape) {
                             return std::to_string(static_cast<int>(shape.param.x)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.y));
                         });

// A career ride at 16:9, no rewarded video to be had.
class RideOffers : public ridetest::RideUiFixture {
protected:
    void SetUp() override {
        RideUiFixture::SetUp();
        // Stored before StartRide, so the ride begins with no coins and paying for an offer has to
        // fail.
        engine::Prefs().SetInt("Coins", 0);
        StartRide(1);
        game::AdMob_Nal::rewardedAd.reset();
    }
    void TearDown() override {
        game::AdMob_Nal::rewardedAd.reset();
        RideUiFixture::TearDown();
    }
    // The interactable buttons whose label is `label`, as a script's click finds them.
    std::vector<engine::Button*> Labelled(const std::string& label) {
        // The same label can stand on several cards, as Close does on the offer and the store, so
        // the number of results shows whether the covered card has stopped taking input.
        std::vector<engine::Button*> out;
        for (engine::Button* b : Rt().FindObjectsOfType<engine::Button>())
            if (engine::UiSystem::EffectivelyInteractable(*b) && b->Label() == label) out.push_back(b);
        return out;
    }
    bool Usable(const std::string& path) {
        auto* b = One(path).GetComponent<engine::Button>();
        // False covers both a missing button component and one that is blocked.
        return b && engine::UiSystem::EffectivelyInteractable(*b);
    }
};

TEST_F(RideOffers, OnlyTheCardOnTopTakesInput) {
    // Low but not empty, which decides what the offer's close button does: here it simply closes
    // the offer, while at zero it opens the store, as the next test shows.
    game::SpawnHandler::_carcontroller->fuelLevel = 0.5f;
    ride->CheckFuleStatus();
    Frames(1);
    Tap("FuelPanel/Card/Offer/PayCoins");  // too few coins: the store opens over the offer
    ASSERT_TRUE(ride->StorePanel->ActiveSelf());
    EXPECT_TRUE(ride->FuelPanel->ActiveSelf());
    for (const char* below : {"FuelPanel/Card/Offer/PayCoins", "FuelPanel/Card/Offer/WatchVideo", "FuelPanel/Card/Offer/Close"})
        EXPECT_FALSE(Usable(below)) << below;
    // Two cards with a Close button are open, but only one may answer. The assertion also guards
    // the call to front below.
    ASSERT_EQ(Labelled("Close").size(), 1u);
    EXPECT_EQ(Labelled("Close").front()->Object().Path(), "GamePlayCanvas/StorePanel/Card/Close");
    Tap("StorePanel/Card/Close");
    EXPECT_FALSE(ride->StorePanel->ActiveSelf());
    EXPECT_TRUE(Usable("FuelPanel/Card/Offer/Close"));
    Tap("FuelPanel/Card/Offer/Close");
    EXPECT_FALSE(ride->FuelPanel->ActiveSelf()) << "with fuel left the offer closes";
}

TEST_F(RideOffers, AnEmptyTankWithNoCoinsAndNoVideoHasAWayOnThatStaysClosed) {
    game::SpawnHandler::_carcontroller->fuelLevel = 0.0f;
    Frames(2);
    ASSERT_TRUE(ride->FuelPanel->ActiveSelf());
    EXPECT_EQ(ride->fuelPrice->text, "-21");
    // The offer's own rules: close opens the store, and the store's close leaves the offer.
    Tap("FuelPanel/Card/Offer/Close");
    ASSERT_TRUE(ride->StorePanel->ActiveSelf());
    Tap("StorePanel/Card/Close");
    // A frame passes with the tank still empty, and the offer must still be up after the store has
    // closed.
    Frames(1);
    ASSERT_TRUE(ride->FuelPanel->ActiveSelf());
    Tap("FuelPanel/Card/RideOnRow/RideOn");
    // Two frames were enough to open the offer at the start of this test, so a full second would
    // show it if the empty tank brought it up again.
    RunSeconds(1.0f);
    EXPECT_FALSE(ride->FuelPanel->ActiveSelf());
    EXPECT_FALSE(ride->StorePanel->ActiveSelf());
    EXPECT_TRUE(ride->gpButtons->ActiveInHierarchy());
    EXPECT_TRUE(Usable("GPButtons/Pause")) << "the ride's own buttons work again";
}

}  // namespace
