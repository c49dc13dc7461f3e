#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        font = Font::Load(kRegular);
        ASSERT_NE(font, nullptr);
    }
    std::unique_ptr<Font> font;
};

TEST_F(FontTest, AFileThatIsNoFontGivesNothingAndOneLine) {
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(Font::Load("/etc/hostname"), nullptr);
    EXPECT_EQ(Log::Snapshot().size(), 2u);
    EXPECT_TRUE(Log::Contains("cannot be read"));
    EXPECT_TRUE(Log::Contains("is not a TrueType font"));
}

TEST(Utf8Test, DecodesCharactersAndReplacesBrokenBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Taxi", U"Taxi"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\xB2", U"\u00E9\u20AC\U0001F6B2"},
        {"a stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
        {"a sequence cut short at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
        {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.text), c.expected);
    }
}

struct LayoutCase {
    const char* name;
    std::string text;
    float width;
    bool wrap;
    int lines;
};

TEST_F(FontTest, LinesBreakAtNewlinesAndWhereTheWidthEnds) {
    const LayoutCase cases[] = {
        {"one line", "Pick up the customer", 1000.0f, true, 1},
        {"a newline", "Fare\n120", 1000.0f, true, 2},
        {"an empty line between", "a\n\nb", 1000.0f, true, 3},
        {"words wrapped, two a line", "one two one two one", -1.0f, true, 3},
        {"no wrapping", "one two three four five six", 140.0f, false, 1},
        {"a word wider than the box", "Wolkenkratzer", 100.0f, true, 3},
    };
    // Just wide enough for two of the words.
    const float twoWords =
        LayoutText(*font, "one two", 32.0f, Rect{Vec2(0.0f), Vec2(1.0f)}, TextAlignment::UpperLeft, false).bounds.Width();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect rect{Vec2(0.0f), Vec2(c.width < 0.0f ? twoWords + 0.5f : c.width, 500.0f)};
        const TextLayout layout = LayoutText(*font, c.text, 32.0f, rect, TextAlignment::UpperLeft, c.wrap);
        EXPECT_EQ(layout.lineCount, c.lines);
        if (c.wrap) {
            EXPECT_LE(layout.bounds.max.x, rect.max.x + 0.01f);
        }
        EXPECT_NEAR(layout.bounds.Height(), font->LineHeight(32.0f) * static_cast<float>(c.lines), 0.01f);
        EXPECT_NEAR(layout.bounds.max.y, rect.max.y, 0.01f);
    }
}

TEST_F(FontTest, AlignmentPlacesTheLinesInTheRectangle) {
    const Rect rect{Vec2(100.0f, 100.0f), Vec2(500.0f, 300.0f)};
    const auto bounds = [&](TextAlignment a) { return LayoutText(*font, "Go\nleft", 24.0f, rect, a, true).bounds; };
    const Rect upperLeft = bounds(TextAlignment::UpperLeft);
    const Rect middle = bounds(TextAlignment::MiddleCenter);
    const Rect lowerRight = bounds(TextAlignment::LowerRight);
    EXPECT_FLOAT_EQ(upperLeft.min.x, rect.min.x);
    EXPECT_FLOAT_EQ(upperLeft.max.y, rect.max.y);
    EXPECT_NEAR(middle.Center().x, rect.Center().x, 0.01f);
    EXPECT_NEAR(middle.Center().y, rect.Center().y, 0.01f);
    EXPECT_NEAR(lowerRight.max.x, rect.max.x, 0.01f);
    EXPECT_NEAR(lowerRight.min.y, rect.min.y, 0.01f);
    EXPECT_EQ(LayoutText(*font, "", 24.0f, rect, TextAlignment::UpperLeft, true).glyphs.size(), 0u);
    EXPECT_EQ(LayoutText(*font, "a b", 24.0f, rect, TextAlignment::UpperLeft, true).glyphs.size(), 2u);
}

TEST_F(FontTest, GlyphsHaveDistanceFieldsAndSpacesHaveNone) {
    const Font::SdfGlyph a = font->RenderSdf(U'A');
    ASSERT_GT(a.width, 2 * Font::kSdfPadding);
    ASSERT_GT(a.height, 2 * Font::kSdfPadding);
    // Outside the outline at the corner, inside it somewhere in the middle rows.
    EXPECT_LT(a.pixels.front(), 128);
    int inside = 0;
    for (std::uint8_t v : a.pixels) inside += v > 128 ? 1 : 0;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(font->RenderSdf(U' ').width, 0);
    EXPECT_GT(font->Advance(U' ', 20.0f), 0.0f);
    EXPECT_TRUE(font->HasGlyph(U'\u20AC'));
    EXPECT_FALSE(font->HasGlyph(U'\U0001F6B2'));
}

}  // namespace
}  // namespace engine
