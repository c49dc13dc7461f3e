/*
 * Checks a text that counts up to a stored amount each time it is shown. The currency picks the
 * preference key, the value is read on showing, and the tests record every change of the text over
 * short frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/CoinsText.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::CoinsText;

class CoinsTextTest : public testsupport::RuntimeFixture {
protected:
    // A hidden counter of `currency`, shown once its fields are set.
    CoinsText& Counter(CoinsText::Currency currency) {
        SceneObject& o = SceneObject::Create("Count");
        // The currency has to be set before the object is shown, because showing it reads the key
        // and starts the count.
        o.SetActive(false);
        // A starting text of "old" lets the tests see that the counter clears it at once.
        text = &o.AddComponent<engine::Text>("old");
        auto& counter = o.AddComponent<CoinsText>();
        counter.current = currency;
        o.SetActive(true);
        return counter;
    }
    // Every text the counter shows, from now until it has been still for a while.
    std::vector<std::string> Shown() {
        std::vector<std::string> seen{text->text};
        for (int frame = 0; frame < 100; ++frame) {
            // Frames of 4 ms are short enough to catch each step, and 100 of them cover 0.4 s.
            Frames(1, 0.004f);
            if (seen.back() != text->text) seen.push_back(text->text);
        }
        return seen;
    }
    engine::Text* text = nullptr;
};

TEST_F(CoinsTextTest, CountsUpFromNothingInStepsOf200AndEndsOnTheValue) {
    struct Case {
        CoinsText::Currency currency;
        const char* key;
    };
    for (const Case& c : {Case{CoinsText::Currency::Coins, "Total_Coins"}, Case{CoinsText::Currency::XP, "Total_XP"},
                          Case{CoinsText::Currency::Balance, "Coins"}}) {
        SCOPED_TRACE(c.key);
        engine::Prefs().SetInt(c.key, 450);
        CoinsText& counter = Counter(c.currency);
        EXPECT_EQ(counter.temp, 450);
        // 450 is reached as 0, 200, 400 and then 450 itself: the last step is cut short instead of
        // running on to 600.
        EXPECT_EQ(Shown(), (std::vector<std::string>{"", "0", "200", "400", "450"}));
        engine::Prefs().SetInt(c.key, 0);
        SceneObject::DestroyImmediate(counter.Object());
    }
}

TEST_F(CoinsTextTest, NothingToCountShowsTheValueAtOnce) {
    // Zero and negative values are shown as stored, without counting and before a frame has run.
    for (int value : {0, -30}) {
        engine::Prefs().SetInt("Total_XP", value);
        CoinsText& counter = Counter(CoinsText::Currency::XP);
        EXPECT_EQ(text->text, std::to_string(value));
        SceneObject::DestroyImmediate(counter.Object());
    }
    // Nothing stored reads 0.
    Counter(CoinsText::Currency::Coins);
    EXPECT_EQ(text->text, "0");
}

TEST_F(CoinsTextTest, ShownAgainItCountsAgainToTheValueStoredThen) {
    engine::Prefs().SetInt("Total_XP", 250);
    CoinsText& counter = Counter(CoinsText::Currency::XP);
    Shown();
    EXPECT_EQ(text->text, "250");
    counter.Object().SetActive(false);
    engine::Prefs().SetInt("Total_XP", 500);
    counter.Object().SetActive(true);
    // The count starts again from an empty text and 0, not from the 250 shown before.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "0", "200", "400", "500"}));
}

}  // namespace
