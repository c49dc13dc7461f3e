/*
 * Loads the day city with a ride, pauses it and works the pause card as a finger would, by
 * pressing at the centre of a control's bounds. Results are read back from the card itself, the
 * live engine setting and the preference store, which do not always hold the same number.
 * StartPaused has to come before the path lookups, as it sets the ride pointer and brings up the
 * card; preferences the card should show are written before it. The layout suite reuses the
 * fixture and measures the card's rectangles at two window shapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/PauseScript.h"
#include "game/ride/GamePlayScript.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// The day city with the ride on top, paused.
class RidePauseCard : public testsupport::RuntimeFixture {
protected:
    void TearDown() override {
        // The field is static and outlives the fixture, so a controller chosen in one test would
        // otherwise still be set for the next test in the same process.
        packages::vehicle_physics::VehicleSettings::mobileController =
            packages::vehicle_physics::MobileController::TouchScreen;
        RuntimeFixture::TearDown();
    }
    // Mode 0 is stored before the load so that the scene starts with it. The ASSERT macros return
    // from the function they stand in, which has to be void for that reason.
    void StartPaused() {
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", 0);
        Rt().scenes.LoadNow("CityDay");
        Frames(10);
        ride = game::GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        RunSeconds(1.5f);  // past the start-up overlay
        Tap("GPButtons/Pause");
        ASSERT_TRUE(ride->pauseScreen->ActiveSelf());
    }
    SceneObject* Find(const std::string& path) {
        // Several matches give null just as none do, so a pointer means exactly one object
        // answered to the path.
        std::vector<SceneObject*> found = Rt().FindByPath(path, false);
        return found.size() == 1 ? found[0] : nullptr;
    }
    Rect Bounds(const std::string& path) {
        SceneObject* o = Find(path);
        // A missing object is recorded as a failure and yields a default Rect, so the test carries
        // on instead of following a null pointer.
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<engine::RectTransform>()->CanvasBounds() : Rect{};
    }
    // Press and release share one pointer id and one point, which makes them a click. No frame
    // runs here, so callers that check straight afterwards expect the button to act on the release
    // itself.
    void Tap(const std::string& path) {
        const Vec2 at = Bounds(path).Center();
        Ui().PointerDown(3, at);
        Ui().PointerUp(3, at);
    }
    std::string Word() { return Find("PauseScreen/Card/Graphics/GraphicsText")->GetComponent<engine::Text>()->text; }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }

    game::GamePlayScript* ride = nullptr;
};

TEST_F(RidePauseCard, TheStoredSettingsShowAndTheStepButtonsChangeThem) {
    engine::Prefs().SetInt("QualityLevel", 1);
    engine::Prefs().SetInt("ControlType", 2);
    StartPaused();
    EXPECT_EQ(Word(), "Good");
    EXPECT_TRUE(Find("PauseScreen/Card/Controls2"));
    for (int other : {0, 1, 3, 4, 5}) EXPECT_FALSE(Find("PauseScreen/Card/Controls" + std::to_string(other))) << other;

    // The stored number is the step on the card, not the engine's level: step 1 reads Good, while
    // step 2 reads Fantastic and sets engine level 4.
    Tap("PauseScreen/Card/IncreaseQuality");
    EXPECT_EQ(Word(), "Fantastic");
    EXPECT_EQ(engine::Quality::Level(), 4);
    EXPECT_EQ(engine::Prefs().GetInt("QualityLevel"), 2);
    Tap("PauseScreen/Card/DecreaseQuality");
    Tap("PauseScreen/Card/DecreaseQuality");
    EXPECT_EQ(Word(), "Simple");
    EXPECT_EQ(engine::Quality::Level(), 0);
    EXPECT_EQ(engine::Prefs().GetInt("QualityLevel"), 2) << "lowering is not stored";

    Tap("PauseScreen/Card/PreviousControls");
    EXPECT_TRUE(Find("PauseScreen/Card/Controls1"));
    EXPECT_FALSE(Find("PauseScreen/Card/Controls2"));
    EXPECT_EQ(engine::Prefs().GetInt("ControlType"), 1);
    // Four presses lead from scheme 1 to scheme 5; the other two must leave it there and not wrap
    // round to 0.
    for (int i = 0; i < 6; ++i) Tap("PauseScreen/Card/NextControls");
    EXPECT_TRUE(Find("PauseScreen/Card/Controls5")) << "stops at the last scheme";
    EXPECT_EQ(engine::Prefs().GetInt("ControlType"), 5);

    Tap("PauseScreen/Card/Resume");
    EXPECT_FALSE(ride->pauseScreen->ActiveSelf());
}

TEST_F(RidePauseCard, TheVolumeRowSetsTheMasterVolumeAndTheStore) {
    StartPaused();
    const Rect row = Bounds("PauseScreen/Card/SoundSlider");
    auto* slider = Find("PauseScreen/Card/SoundSlider")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), engine::Prefs().GetFloat("SoundVol"));
    // A finger pressed near the left end and dragged to the right end of the row.
    Ui().PointerDown(3, {row.min.x + 40.0f, row.Center().y});
    Frames(1);
    EXPECT_LT(slider->Value(), 0.2f);
    // The finger ends 20 units off the row's centre line, and the value must still follow its
    // horizontal position. It stops 2 units short of the end, hence a check for more than 0.95 and
    // not for exactly 1.
    Ui().PointerMove(3, {row.max.x - 2.0f, row.Center().y + 20.0f});
    Frames(1);
    Ui().PointerUp(3, {row.max.x - 2.0f, row.Center().y + 20.0f});
    Frames(1);
    EXPECT_GT(slider->Value(), 0.95f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), slider->Value());
    EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("SoundVol"), slider->Value());
    Tap("PauseScreen/Card/Resume");
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), slider->Value()) << "the ride resumes at it";
}

// The card at a 16:9 and a 20:9 screen: inside the canvas, nothing covering anything else,
// every button at least 64 reference pixels high.
class RidePauseCardLayout : public RidePauseCard, public ::testing::WithParamInterface<Vec2> {};

TEST_P(RidePauseCardLayout, EverythingFitsAndNothingOverlaps) {
    StartPaused();
    // The ride is already paused by now, so the tap on the pause button used the default window
    // size. The frame lets the layout take up the new size before anything is measured.
    Ui().SetWindowSize(GetParam());
    Frames(1);
    SceneObject& card = *Find("PauseScreen/Card");
    const Vec2 canvas = ride->_canvas->Size();
    const Rect cardRect = card.GetComponent<engine::RectTransform>()->CanvasBounds();
    EXPECT_TRUE(cardRect.min.x >= 0.0f && cardRect.min.y >= 0.0f && cardRect.max.x <= canvas.x &&
                cardRect.max.y <= canvas.y)
        << "card " << cardRect.min.x << "," << cardRect.min.y << " to " << cardRect.max.x << "," << cardRect.max.y;
    std::vector<std::pair<std::string, Rect>> items;
    for (engine::Transform* t : card.transform.Children()) {
        SceneObject& o = t->Object();
        // Inactive children are not drawn and may share a place with a shown one, so counting them
        // would report false overlaps.
        if (!o.ActiveSelf()) continue;
        const Rect r = o.GetComponent<engine::RectTransform>()->CanvasBounds();
        items.emplace_back(o.Name(), r);
        if (o.GetComponent<engine::Button>()) {
            EXPECT_GE(r.Height(), 64.0f) << o.Name();
        }
        // Contents are held to their own row, one level deep, with 0.01 of slack for float
        // rounding.
        for (engine::Transform* inner : t->Children()) {
            const Rect c = inner->Object().GetComponent<engine::RectTransform>()->CanvasBounds();
            EXPECT_TRUE(c.min.x >= r.min.x - 0.01f && c.max.x <= r.max.x + 0.01f && c.min.y >= r.min.y - 0.01f &&
                        c.max.y <= r.max.y + 0.01f)
                << inner->Object().Name() << " of " << o.Name();
        }
    }
    // An exact count keeps the loops below from passing on an empty or half-built card. It has to
    // change whenever an item is added to the card or removed from it.
    ASSERT_EQ(items.size(), 15u);  // the title, three ride buttons, a divider and three settings rows
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Rect& a = items[i].second;
        EXPECT_TRUE(a.min.x >= cardRect.min.x && a.max.x <= cardRect.max.x && a.min.y >= cardRect.min.y &&
                    a.max.y <= cardRect.max.y)
            << items[i].first;
        // Starting at i + 1 compares each pair once, 105 pairs for 15 items. Items may share an
        // edge: one ending at x = 100 and one starting there overlap with width 0, which passes.
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Rect overlap = a.Intersect(items[j].second);
            EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() == 0.0f || overlap.Height() == 0.0f)
                << items[i].first << " covers " << items[j].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RidePauseCardLayout, ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(2400.0f, 1080.0f)));

}  // namespace
