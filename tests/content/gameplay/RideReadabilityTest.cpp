/*
 * Puts a ride through its screens and pop-ups and checks that the shown text stands out from its
 * background and stays inside its box. Readability takes the UI draw list, rebuilds the colour
 * behind each text by blending the plain rectangles drawn before it, and lays the text out again
 * with a real font to measure it. The ride test fills in labels and static ride state by hand,
 * runs a frame where the layout needs one, then checks. Static state is shared between steps, so
 * the customer and the pick-up flag are cleared once their states are done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/gameplay/RideUi.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/GameConstants.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/RideGuide.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"
#include "tests/content/gameplay/RideUiFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines define them.
float Luminance(Vec3 c) {
    // Turns a display value into linear light. For 0.5 this gives (0.555 / 1.055) ^ 2.4, about
    // 0.214, so mid grey is far darker than half of white.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float Ratio(Vec3 a, Vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant and the result at
    // least 1. The 0.05 avoids a division by zero for black and caps the ratio at 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(Contrast, TheFormulaGivesTheKnownRatios) {
    struct Case {
        Vec3 a, b;
        float ratio;
    };
    // The yellow has a luminance of about 0.637, so white on it reaches just 1.05 / 0.687, about
    // 1.53. Grey 0.5 against black gives 0.264 / 0.05, about 5.28.
    for (const Case& c : {Case{Vec3(1.0f), Vec3(0.0f), 21.0f}, Case{Vec3(1.0f), Vec3(1.0f), 1.0f},
                          Case{Vec3(1.0f), Vec3(0.98f, 0.8f, 0.2f), 1.53f}, Case{Vec3(0.0f), Vec3(0.5f), 5.28f}})
        EXPECT_NEAR(Ratio(c.a, c.b), c.ratio, 0.02f);
}

// Reads every text on screen the way a player's eye meets it: against what is drawn under its
// middle, over the brightest and the darkest city behind, and in the space it is given.
class Readability {
public:
    Readability() {
        regular_ = engine::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        bold_ = engine::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    }
    // ExpectFits dereferences the fonts without a test, so callers assert this before the first
    // Check. It is false when either font file could not be loaded.
    bool Ready() const { return regular_ && bold_; }

    // Checks every shown text on the screen-space canvases; `skip` leaves out texts under an object of that name.
    void Check(const engine::UiSystem& ui, const std::string& state, const std::vector<std::string>& skip = {}) {
        SCOPED_TRACE(state);
        const std::vector<engine::CanvasDrawList> lists = ui.DrawList();
        int texts = 0;
        for (std::size_t c = 0; c < lists.size(); ++c) {
            for (std::size_t i = 0; i < lists[c].items.size(); ++i) {
                const engine::UiDrawItem& item = lists[c].items[i];
                const auto* text = dynamic_cast<const engine::Text*>(item.graphic);
                // Text with an alpha below 0.9 is not judged at all, so a label caught halfway
                // through a fade neither fails nor counts.
                if (!text || text->text.empty() || item.color.a < 0.9f || Under(*text, skip)) continue;
                ++texts;
                const std::string name = text->Object().Path() + " \"" + text->text + "\"";
                EXPECT_GE(WorstContrast(lists, c, i), 4.5f) << name << " is hard to read";
                ExpectFits(*text, item, name);
            }
        }
        // Without this, a state whose texts were all filtered out, or never appeared, would pass
        // unchecked.
        EXPECT_GT(texts, 0);
    }

private:
    static bool Under(const engine::Text& text, const std::vector<std::string>& names) {
        // The walk starts at the text's own object, so a name in the list leaves out that object
        // as well as everything beneath it.
        for (const engine::Transform* t = &text.Object().transform; t; t = t->Parent())
            if (std::find(names.begin(), names.end(), t->Object().Name()) != names.end()) return true;
        return false;
    }

    // The lower contrast of the text over a white and over a black city, through every plain
    // rectangle drawn before it under its middle.
    static float WorstContrast(const std::vector<engine::CanvasDrawList>& lists, std::size_t canvas, std::size_t index) {
        const engine::UiDrawItem& textItem = lists[canvas].items[index];
        // The point halfway between two opposite corners is the middle even when the frame is
        // rotated. Contrast is sampled at this one point, so a background that changes along the
        // text is not seen.
        const Vec2 middle = engine::RectTransform::Corners(textItem.frame)[0] * 0.5f +
                            engine::RectTransform::Corners(textItem.frame)[2] * 0.5f;
        // 21 is the highest ratio there is, so the first background tried can only keep or lower
        // it.
        float worst = 21.0f;
        for (const Vec3 world : {Vec3(1.0f), Vec3(0.0f)}) {
            Vec3 under = world;
            for (std::size_t c = 0; c <= canvas; ++c) {
                // Canvases earlier in the list lie wholly beneath the text; on its own canvas,
                // only the items drawn before it do.
                const std::size_t end = c == canvas ? index : lists[c].items.size();
                for (std::size_t i = 0; i < end; ++i) {
                    const engine::UiDrawItem& it = lists[c].items[i];
                    const auto* image = dynamic_cast<const engine::Image*>(it.graphic);
                    // An image with a sprite is passed over, because its tint alone does not tell
                    // what colour its pixels have at this point.
                    if (!image || !image->sprite.empty() || it.color.a <= 0.0f) continue;
                    if (it.clip && !it.clip->Contains(middle)) continue;
                    if (!engine::RectTransform::Contains(it.frame, middle)) continue;
                    // Blending must follow draw order, as each layer covers the result so far. A
                    // black panel at alpha 0.5 over the white city leaves grey 0.5, where white
                    // text gets 1.05 / 0.264, about 3.98, and fails; at alpha 0.6 the grey is 0.4
                    // and the ratio about 5.7.
                    under = glm::mix(under, Vec3(it.color), it.color.a);
                }
            }
            // Slightly transparent ink takes on some of its background, which lowers its contrast,
            // so the blended colour is compared and not the nominal one.
            const Vec3 ink = glm::mix(under, Vec3(textItem.color), textItem.color.a);
            worst = std::min(worst, Ratio(ink, under));
        }
        return worst;
    }

    void ExpectFits(const engine::Text& text, const engine::UiDrawItem& item, const std::string& name) const {
        const engine::Font& font = text.bold ? *bold_ : *regular_;
        const engine::Rect rect = item.frame.rect;
        // The layout uses the text's own size, alignment and wrapping, so the measured bounds show
        // on which side a string that is too long leaves the box.
        const engine::TextLayout layout = engine::LayoutText(font, text.text, static_cast<float>(text.fontSize), rect,
                                                             text.alignment, text.wrap);
        constexpr float kSlack = 1.0f;
        EXPECT_TRUE(layout.bounds.min.x >= rect.min.x - kSlack && layout.bounds.max.x <= rect.max.x + kSlack &&
                    layout.bounds.min.y >= rect.min.y - kSlack && layout.bounds.max.y <= rect.max.y + kSlack)
            << name << " does not fit its " << rect.Width() << " x " << rect.Height() << " box (needs "
            << layout.bounds.Width() << " x " << layout.bounds.Height() << ")";
    }

    std::unique_ptr<engine::Font> regular_, bold_;
};

class RideReadability : public ridetest::RideUiFixture, public ::testing::WithParamInterface<Vec2> {
protected:
    void SetUp() override {
        RideUiFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no check is reached
        // without fonts. The long numbers are stored before StartRide so that the ride begins with
        // them.
        ASSERT_TRUE(eye.Ready());
        // Long numbers where numbers go.
        engine::Prefs().SetInt("Coins", 999999);
        engine::Prefs().SetInt("Total_XP", 999999);
        StartRide(1, GetParam());
    }
    void Check(const std::string& state) { eye.Check(Ui(), state, {"LoadingAtStart", "Loading"}); }
    // Labels have to be filled in before the call. The screen is switched off again at the end,
    // since one left open would be in the next state's draw list and could lie beneath or above
    // its texts.
    void Screen(const engine::Ref<SceneObject>& screen, const std::string& state) {
        ASSERT_TRUE(screen) << state;
        screen->SetActive(true);
        Frames(1);
        Check(state);
        screen->SetActive(false);
    }
    Readability eye;
};

TEST_P(RideReadability, EveryTextOfTheRideReadsAtFourAndAHalfToOneAndFitsItsBox) {
    game::GamePlayScript& r = *ride;
    game::RideGuide& guide = *game::RideGuide::instance;
    // The head-up display at its fullest: a strict customer aboard, the clock and the fare, a level's progress.
    SceneObject& someone = game::SpawnHandler::instance->characters[0].Instantiate(Vec3(0.0f, -50.0f, 0.0f));
    auto* wish = someone.GetComponent<game::ClientRequirement>();
    wish->overspeed = true;
    // This reference and the flag below are static, so they stay set through the following states
    // until they are cleared further down.
    game::GamePlayScript::clientRequirement = wish;
    game::PlayerTriggerHandler::pickCustomer = true;
    r.SmilyObj->SetActive(true);
    r.FairObject->SetActive(true);
    r.AddFair(690);
    r.StartTimer(499.0f);
    r.missionGoal->progressText->Object().transform.Parent()->Object().SetActive(true);
    r.missionGoal->progressText->text = "Checkpoint 12 / 12";
    for (const char* mood : {"Happy", "Scared", "Sad", "Angry"}) {
        r.EmojiMode->text = mood;
        Frames(1);
        Check(std::string("riding, ") + mood);
    }
    for (game::RideGuide::Stage stage :
         {game::RideGuide::Stage::Explore, game::RideGuide::Stage::FindCustomer, game::RideGuide::Stage::Boarding,
          game::RideGuide::Stage::Deliver, game::RideGuide::Stage::ToStation, game::RideGuide::Stage::AtServiceStation,
          game::RideGuide::Stage::AtGasStation, game::RideGuide::Stage::Course}) {
        // The guide is off while the test writes the objective line itself, so it cannot put back
        // the line for the ride's real stage.
        guide.SetEnabled(false);
        guide.objectiveText->text = game::RideGuide::ObjectiveFor(stage);
        Check(guide.objectiveText->text);
    }
    guide.SetEnabled(true);
    // The warning pop-ups.
    for (const engine::Template* popup : {&r.redlight, &r.redLightPanelty, &r.crashedPrefab, &r.SpeedPrefab})
        popup->InstantiateUnder(r.redLightParent->transform);
    // All four pop-ups are up together here, so each is also checked against the backgrounds of
    // those drawn before it.
    Frames(1);
    Check("pop-ups");
    // A copy: destroying a child takes it out of the list being walked.
    const std::vector<engine::Transform*> popups = r.redLightParent->transform.Children();
    for (engine::Transform* p : popups) SceneObject::DestroyImmediate(p->Object());
    game::PlayerTriggerHandler::pickCustomer = false;

    // Every customer's name and kind on the client panel.
    for (const engine::Template& t : game::SpawnHandler::instance->characters) {
        SceneObject& c = t.Instantiate(Vec3(0.0f, -50.0f, 0.0f));
        // The reference has to point at the new customer before Screen opens the panel that
        // presents it.
        game::GamePlayScript::clientRequirement = c.GetComponent<game::ClientRequirement>();
        Screen(r.ClientPanel, "client " + game::GamePlayScript::clientRequirement->clientName);
    }
    // Ends the customer's part, so the later screens and the next test do not start with a
    // passenger left in the static reference.
    game::GamePlayScript::clientRequirement.Reset();
    for (const std::string& objective : game::GameConstants::missionsObjective) {
        r.ShowObjectiveScreen(objective);
        Screen(r.objectiveScreen, objective);
    }
    for (const std::string& objective : game::GameConstants::drivingtestObjective) {
        r.ShowObjectiveScreen(objective);
        Screen(r.objectiveScreen, objective);
    }
    r.fuelPrice->text = "-21";
    r.repairPrice->text = "-20";
    // With the ride-on row switched on, the refuel card is measured at its fullest.
    r.fuelRideOn->SetActive(true);
    Screen(r.FuelPanel, "refuel");
    Screen(r.DemagePanel, "repair");
    for (const auto* s : {&r.FullFuelPanel, &r.CarUptoDatePanel, &r.StorePanel, &r.rateScreen, &r.levelfailScreen})
        Screen(*s, (*s)->Name());
    for (const auto* t : {&r.LevelCompleteCoinsText, &r.DistanceTraveledText, &r.XpText}) (*t)->text = "690";
    r.LevelCompleteTotalCoinsText->text = "2070";
    Screen(r.levelcompleteScreen, "results");
    r.missionGoal->completeTitle->text = "Mission 5 complete";
    Screen(r.missionGoal->completeScreen, "level passed");
    r.Pause();
    Frames(1);
    Check("paused");
    // The pause screen has to go before the map opens, or its texts would be checked again as part
    // of the map state.
    r.Resume();
    One("MapView").SetActive(true);
    Frames(2);
    Check("map");
}

// Test names may hold only letters, digits and underscores, so the sizes are cut to whole numbers:
// a shape of 1280 by 720 would be named 1280x720.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, RideReadability, ::testing::ValuesIn(ridetest::kPhoneShapes),
                         [](const ::testing::TestParamInfo<Vec2>& shape) {
                             return std::to_string(static_cast<int>(shape.param.x)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.y));
                         });

// The first screen anyone sees.
class SplashReadability : public testsupport::RuntimeFixture {};

TEST_F(SplashReadability, TheSplashReadsAtFourAndAHalfToOne) {
    // This fixture has no ride, so the checker is made here. No skip list is passed: loading texts
    // count on this screen.
    Readability eye;
    ASSERT_TRUE(eye.Ready());
    content::RegisterAll(Rt());
    Rt().scenes.LoadNow("Splash");
    Frames(1);
    eye.Check(Rt().System<engine::UiSystem>(), "splash");
}

}  // namespace
