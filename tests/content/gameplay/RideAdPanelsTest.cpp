/*
 * Loads the day city in a chosen mode and checks the advert break laid over the ride: its wiring,
 * its place among the ride's screens and what its countdown may cover. Start stores the mode
 * before the scene loads and hands back the break for the test to question. A free ride must have
 * the break scheduled, while a career ride must leave it idle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/Adscaller_Nal.h"
#include "game/ads/FreeModeAdLoading.h"
#include "game/ride/GamePlayScript.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

// The day city with the ride on top, in the stored mode.
class RideAdPanels : public testsupport::RuntimeFixture {
protected:
    game::FreeModeAdLoading* Start(int mode) {
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", mode);
        Rt().scenes.LoadNow("CityDay");
        Frames(10);
        EXPECT_NE(game::GamePlayScript::_instance.Get(), nullptr);
        // Null when the scene holds no break, so each test asserts on the result before using it.
        return Rt().FindObjectOfType<game::FreeModeAdLoading>();
    }
};

TEST_F(RideAdPanels, TheFreeRideHasItsAdvertBreakWiredUnderTheRideScreens) {
    game::FreeModeAdLoading* adBreak = Start(0);
    ASSERT_NE(adBreak, nullptr);
    EXPECT_TRUE(adBreak->IsInvoking("checkAd"));
    ASSERT_TRUE(adBreak->Panel && adBreak->Loadtext && adBreak->AdObject);
    EXPECT_FALSE(adBreak->Panel->ActiveSelf());
    EXPECT_FALSE(adBreak->AdObject->ActiveSelf());
    EXPECT_NE(adBreak->AdObject->GetComponent<game::Adscaller_Nal>(), nullptr);
    EXPECT_TRUE(adBreak->Loadtext->text.empty());
    // The ride's screens come after it, so the pause card covers a countdown under way.
    game::GamePlayScript& ride = *game::GamePlayScript::_instance;
    ASSERT_TRUE(ride.pauseScreen);
    EXPECT_EQ(&adBreak->ObjectTransform().Parent()->Object(), &ride.pauseScreen->transform.Parent()->Object());
    EXPECT_LT(adBreak->ObjectTransform().SiblingIndex(), ride.pauseScreen->transform.SiblingIndex());
}

// The countdown comes up over a ride under way: it must leave the free ride's objective line and
// every control readable and within reach.
TEST_F(RideAdPanels, TheCountdownCoversNeitherTheObjectiveLineNorAControl) {
    game::FreeModeAdLoading* adBreak = Start(0);
    ASSERT_NE(adBreak, nullptr);
    // Called directly, so the test need not wait for the scheduled call to come round.
    adBreak->checkAd();
    Frames(1);
    ASSERT_TRUE(adBreak->Panel->ActiveInHierarchy());
    const engine::Rect panel = adBreak->Panel->GetComponent<engine::RectTransform>()->CanvasBounds();
    const auto clear = [&](const SceneObject& other) {
        const engine::Rect overlap = panel.Intersect(other.GetComponent<engine::RectTransform>()->CanvasBounds());
        // A sliver under half a unit in either direction passes: a panel ending at x = 400.3
        // beside a button starting at 400 overlaps by 0.3.
        EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() < 0.5f || overlap.Height() < 0.5f)
            << "the countdown covers " << other.Path();
    };
    std::vector<SceneObject*> line = Rt().FindByPath("ObjectiveLine", false);
    ASSERT_EQ(line.size(), 1u);
    clear(*line.front());
    for (engine::Button* b : Rt().FindObjectsOfType<engine::Button>()) clear(b->Object());
}

TEST_F(RideAdPanels, ACareerRideKeepsItsBreakIdle) {
    game::FreeModeAdLoading* adBreak = Start(1);
    ASSERT_NE(adBreak, nullptr);
    EXPECT_FALSE(adBreak->IsInvoking());
    // An idle break could also be one that never started; the log line shows that it reached its
    // career branch.
    EXPECT_TRUE(engine::Log::Contains("Ad Load Career Mode"));
}

}  // namespace
