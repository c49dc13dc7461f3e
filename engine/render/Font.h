#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

struct stbtt_fontinfo;

namespace engine {

// A TrueType font: metrics for laying text out and glyph distance fields for drawing it
// sharp at any size. Sizes are in pixels of the em square (a Text's fontSize).
class Font {
public:
    static constexpr float kSdfSize = 40.0f;  // pixels per em the distance fields are made at
    static constexpr int kSdfPadding = 5;     // pixels of field around each glyph

    // The font in `file`; null (and one log line) when it cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Height above the baseline, depth below it (negative) and the distance between baselines, at `size`.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    // How far the pen moves after the glyph, and the kerning between two glyphs, at `size`.
    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    bool HasGlyph(char32_t codepoint) const;

    // A glyph's distance field at kSdfSize: 128 on the outline, more inside.
    struct SdfGlyph {
        int width = 0;  // 0 for a glyph with nothing to draw (a space)
        int height = 0;
        Vec2 offset{0.0f};  // the bitmap's top-left corner from the pen on the baseline, pixels, y down
        std::vector<std::uint8_t> pixels;
    };
    SdfGlyph RenderSdf(char32_t codepoint) const;

private:
    Font() = default;
    int GlyphIndex(char32_t codepoint) const;
    float Scale(float size) const;

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    mutable std::unordered_map<char32_t, int> glyphIndex_;
    mutable std::unordered_map<char32_t, int> advance_;  // font units
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;        // font units
};

// UTF-8 as code points; a malformed byte becomes U+FFFD and the rest reads on.
std::u32string DecodeUtf8(std::string_view text);

// One glyph of laid-out text: its pen position on the baseline, in the layout's space (y up).
struct PlacedGlyph {
    char32_t codepoint = 0;
    Vec2 pen{0.0f};
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // glyphs with something to draw; spaces are left out
    int lineCount = 0;
    Rect bounds;        // the lines' boxes (advance widths by line height) together
    float size = 0.0f;  // pixels per em
};

// Lays `text` out in `rect` at `size` pixels per em: lines break at newlines and, with
// `wrap`, between words where a line would pass the rectangle's width (a word wider than
// the rectangle breaks between letters). Lines that do not fit run past the rectangle.
TextLayout LayoutText(const Font& font, std::string_view text, float size, Rect rect, TextAlignment alignment,
                      bool wrap);

}  // namespace engine
