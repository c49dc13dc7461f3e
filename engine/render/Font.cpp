/*
 * Reads a TrueType file through stb_truetype and turns UTF-8 text into placed glyphs. Load is the
 * one way to get a Font, which keeps the file's bytes because stb reads glyph data from them on
 * later calls. Metrics are held in font units and scaled on request, so one cached value serves
 * every size. LayoutText decodes the text, splits it at newlines, has BreakParagraph cut each
 * paragraph into lines, then walks each line with the same advances and kerning that Measure
 * summed. Const methods fill the caches, so sharing a Font between threads needs a lock.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("render", "font " + file.string() + " cannot be read");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. The early return below
    // frees the half-built font.
    std::unique_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->info_ = std::make_unique<stbtt_fontinfo>();
    // Index 0 picks the first font of a collection. An empty file has no bytes to look at, so it
    // takes the same -1 that stb gives for unknown data.
    const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    // info_ keeps a pointer into data_ from here on, so data_ must not be changed or resized while
    // the font lives.
    if (offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
        Log::Error("render", "font " + file.string() + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

// Defined here because deleting info_ needs the full stbtt_fontinfo, which the header only
// declares.
Font::~Font() = default;

float Font::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), size); }

// Maps a character to stb's glyph number, where 0 means the font has none. The result is cached
// after the fallback, so a missing character costs its two lookups once.
int Font::GlyphIndex(char32_t codepoint) const {
    auto it = glyphIndex_.find(codepoint);
    if (it != glyphIndex_.end()) return it->second;
    int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    // A character the font lacks shows as the replacement mark where the font has one.
    if (index == 0 && codepoint != kReplacement) index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(kReplacement));
    glyphIndex_.emplace(codepoint, index);
    return index;
}

// Asks stb directly: GlyphIndex would answer with the replacement mark's glyph and make a missing
// character look present.
bool Font::HasGlyph(char32_t codepoint) const { return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint)) != 0; }

float Font::Ascent(float size) const { return static_cast<float>(ascent_) * Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(descent_) * Scale(size); }
// descent_ is negative, so subtracting it adds the depth. With 1000 units per em, ascent 800,
// descent -200 and gap 100 make 1100 units, or 22 pixels at size 20.
float Font::LineHeight(float size) const { return static_cast<float>(ascent_ - descent_ + lineGap_) * Scale(size); }

float Font::Advance(char32_t codepoint, float size) const {
    auto it = advance_.find(codepoint);
    if (it == advance_.end()) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info_.get(), GlyphIndex(codepoint), &advance, &bearing);
        it = advance_.emplace(codepoint, advance).first;
    }
    return static_cast<float>(it->second) * Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), GlyphIndex(left), GlyphIndex(right))) * Scale(size);
}

Font::SdfGlyph Font::RenderSdf(char32_t codepoint) const {
    SdfGlyph glyph;
    int width = 0, height = 0, x = 0, y = 0;
    // The field falls by 128 / 5 = 25.6 per pixel outside the outline, so it reaches 0 just at the
    // padding's edge; 2 pixels out it is about 77.
    constexpr float kEdge = 128.0f;
    unsigned char* pixels = stbtt_GetGlyphSDF(info_.get(), Scale(kSdfSize), GlyphIndex(codepoint), kSdfPadding,
                                              static_cast<unsigned char>(kEdge), kEdge / kSdfPadding, &width, &height,
                                              &x, &y);
    if (!pixels) return glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.offset = Vec2(static_cast<float>(x), static_cast<float>(y));
    // Copied so that stb's own buffer can be freed at once.
    glyph.pixels.assign(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height);
    stbtt_FreeSDF(pixels, nullptr);
    return glyph;
}

// The lead byte gives the number of continuation bytes and the top bits; each continuation adds
// six more. E2 82 AC gives 2, then 0x82, then 0x20AC.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0, below kMin[1] =
        // 0x80, and is refused.
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so a good character right after it survives: E2 41 gives
            // the mark and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::u32string chars;
    float width = 0.0f;
};

// Kerning counts only between neighbours, so the last character adds just its advance.
float Measure(const Font& font, const std::u32string& chars, float size) {
    float width = 0.0f;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        width += font.Advance(chars[i], size);
        if (i + 1 < chars.size()) width += font.Kerning(chars[i], chars[i + 1], size);
    }
    return width;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy breaking: whole words while they fit, and the letters of a word too wide for a line alone.
void BreakParagraph(const Font& font, const std::u32string& paragraph, float size, float maxWidth, bool wrap,
                    std::vector<Line>& lines) {
    // Without wrapping the paragraph keeps its spaces as written; the wrapping below drops leading
    // and trailing ones and joins words with a single space.
    if (!wrap || maxWidth <= 0.0f) {
        lines.push_back(Line{paragraph, Measure(font, paragraph, size)});
        return;
    }
    std::u32string current;
    const auto flush = [&] {
        lines.push_back(Line{current, Measure(font, current, size)});
        current.clear();
    };
    std::size_t i = 0;
    while (i < paragraph.size()) {
        while (i < paragraph.size() && IsSpace(paragraph[i])) ++i;
        std::size_t end = i;
        while (end < paragraph.size() && !IsSpace(paragraph[end])) ++end;
        // Only spaces were left; what has been gathered goes out in the last flush.
        if (end == i) break;
        const std::u32string word = paragraph.substr(i, end - i);
        i = end;
        if (!current.empty()) {
            const std::u32string candidate = current + U' ' + word;
            if (Measure(font, candidate, size) <= maxWidth) {
                current = candidate;
                continue;
            }
            flush();
        }
        if (Measure(font, word, size) <= maxWidth) {
            current = word;
            continue;
        }
        // current is empty here. The test for that inside the loop gives every line at least one
        // character, even one wider than maxWidth, and the word's tail stays in current for the
        // next word to join.
        for (char32_t c : word) {
            if (!current.empty() && Measure(font, current + c, size) > maxWidth) flush();
            current += c;
        }
    }
    // Runs even when current is empty, so a blank paragraph still yields a line and keeps its
    // height.
    flush();
}

}  // namespace

TextLayout LayoutText(const Font& font, std::string_view text, float size, Rect rect, TextAlignment alignment,
                      bool wrap) {
    TextLayout layout;
    layout.size = size;
    // Written as a negation so that a NaN size is refused too.
    if (!(size > 0.0f) || text.empty()) return layout;
    std::u32string all = DecodeUtf8(text);
    // Makes CR LF line ends read the same as plain newlines.
    std::erase(all, U'\r');
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = all.find(U'\n', start);
        const std::u32string paragraph = all.substr(start, newline == std::u32string::npos ? std::u32string::npos : newline - start);
        BreakParagraph(font, paragraph, size, rect.Width(), wrap, lines);
        // Text ending in a newline gets one more, empty line: "a\n" makes two.
        if (newline == std::u32string::npos) break;
        start = newline + 1;
    }
    const float lineHeight = font.LineHeight(size);
    const float ascent = font.Ascent(size);
    const float total = lineHeight * static_cast<float>(lines.size());
    // y points up, so the text hangs down from top. In a rectangle from 0 to 100 with two lines of
    // 20, top is 100 for upper, 70 for middle and 40 for lower alignment.
    float top = rect.max.y;
    switch (alignment) {
        case TextAlignment::MiddleLeft:
        case TextAlignment::MiddleCenter:
        case TextAlignment::MiddleRight: top = rect.Center().y + total * 0.5f; break;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight: top = rect.min.y + total; break;
        default: break;
    }
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    layout.lineCount = static_cast<int>(lines.size());
    // Starts inside out in x, left edge at the rectangle's right and the reverse, so that the
    // first line's min and max set both edges.
    layout.bounds = Rect{Vec2(rect.max.x, top - total), Vec2(rect.min.x, top)};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = rect.min.x;
        if (column == 1) x = rect.Center().x - line.width * 0.5f;
        if (column == 2) x = rect.max.x - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(l);
        const float baseline = lineTop - ascent;
        layout.bounds.min.x = std::min(layout.bounds.min.x, x);
        layout.bounds.max.x = std::max(layout.bounds.max.x, x + line.width);
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const char32_t c = line.chars[i];
            // A space leaves no glyph but still moves the pen below.
            if (!IsSpace(c)) layout.glyphs.push_back(PlacedGlyph{c, Vec2(x, baseline)});
            x += font.Advance(c, size);
            if (i + 1 < line.chars.size()) x += font.Kerning(c, line.chars[i + 1], size);
        }
    }
    return layout;
}

}  // namespace engine
