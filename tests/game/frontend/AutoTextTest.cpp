/*
 * Checks a text that types itself out letter by letter and the OK button that goes with it. Typing
 * starts when the object is shown, so Line sets everything up on a hidden object and then
 * activates it. The tests advance time in small frames and compare the texts that appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/AutoText.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::AutoText;

// A hidden line with its OK button, shown once its fields are set.
class AutoTextTest : public testsupport::RuntimeFixture {
protected:
    AutoText& Line(const std::string& words, bool hideOk = true) {
        SceneObject& o = SceneObject::Create("Line");
        o.SetActive(false);
        text = &o.AddComponent<engine::Text>(words);
        auto& typing = o.AddComponent<AutoText>();
        ok = &SceneObject::Create("OK");
        typing.okButton = *ok;
        // With true the button is hidden until typing is done; with false it is left as it is.
        typing.activeOkBtn = hideOk;
        o.SetActive(true);
        return typing;
    }
    engine::Text* text = nullptr;
    SceneObject* ok = nullptr;
};

TEST_F(AutoTextTest, FortyLettersTakeFortyOneStepsThenTheOkButtonShows) {
    const std::string words(40, 'x');
    AutoText& typing = Line(words);
    EXPECT_EQ(typing.objectiveText, words);
    std::vector<std::string> seen{text->text};
    float okAt = -1.0f;
    // Gives up after 300 frames of 0.01 s, which is 3 s and well past the expected 2.05 s.
    for (int frame = 1; frame <= 300 && okAt < 0.0f; ++frame) {
        EXPECT_FALSE(ok->ActiveSelf()) << "frame " << frame;
        Frames(1, 0.01f);
        if (seen.back() != text->text) seen.push_back(text->text);
        if (ok->ActiveSelf()) okAt = static_cast<float>(frame) * 0.01f;
    }
    ASSERT_EQ(seen.size(), 41u);
    for (std::size_t n = 0; n < seen.size(); ++n) EXPECT_EQ(seen[n], words.substr(0, n));
    EXPECT_EQ(typing.currentTxt, words);
    // The 40th letter comes at 40 * 0.05 = 2.00 s and the button one step later, at 2.05 s, give
    // or take a frame.
    EXPECT_NEAR(okAt, 41 * 0.05f, 0.011f);
}

TEST_F(AutoTextTest, WithoutHidingTheOkButtonItStaysWhileTyping) {
    Line("Hello", false);
    EXPECT_TRUE(ok->ActiveSelf());
    RunSeconds(0.12f);
    EXPECT_TRUE(ok->ActiveSelf());
    EXPECT_EQ(text->text, "He");
}

// The second letter takes two bytes in UTF-8, so a text ending after its first byte must not
// appear among those seen.
TEST_F(AutoTextTest, LettersOfMoreThanOneByteAreNeverCut) {
    Line("h\xC3\xA9llo");  // "héllo"
    std::vector<std::string> seen{text->text};
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1, 0.01f);
        if (seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "h", "h\xC3\xA9", "h\xC3\xA9l", "h\xC3\xA9ll", "h\xC3\xA9llo"}));
}

TEST_F(AutoTextTest, HiddenHalfwayItTypesTheWholeTextWhenShownAgain) {
    AutoText& typing = Line("Every row pays");
    RunSeconds(0.2f);
    ASSERT_NE(text->text, "Every row pays");
    // Hiding puts the full text back. Without that, the next showing could take the few letters
    // typed so far as its whole text.
    typing.Object().SetActive(false);
    EXPECT_EQ(text->text, "Every row pays");
    typing.Object().SetActive(true);
    EXPECT_EQ(typing.objectiveText, "Every row pays");
    RunSeconds(1.0f);
    EXPECT_EQ(text->text, "Every row pays");
    EXPECT_TRUE(ok->ActiveSelf());
}

}  // namespace
