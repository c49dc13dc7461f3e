#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/Font.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// A font's glyph distance fields packed into one single-channel texture as text needs them.
class FontAtlas {
public:
    static constexpr int kSize = 1024;  // texels per side

    struct Glyph {
        bool drawable = false;  // false for blanks and for glyphs that no longer fit
        Vec2 uvMin{0.0f};       // the bitmap's top-left corner in the texture
        Vec2 uvMax{0.0f};       // its bottom-right corner
        Vec2 offset{0.0f};      // top-left from the pen on the baseline, Font::kSdfSize pixels, y down
        Vec2 size{0.0f};        // Font::kSdfSize pixels
    };

    explicit FontAtlas(std::unique_ptr<Font> font);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Font& GetFont() const { return *font_; }
    // The glyph, made and packed on first use; a full atlas writes one log line and draws nothing new.
    const Glyph& Get(char32_t codepoint);
    // Sends the glyphs packed since the last call to the texture.
    void Upload();
    GLuint Texture() const { return texture_; }

private:
    std::unique_ptr<Font> font_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    GLuint texture_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int dirtyFrom_ = kSize, dirtyTo_ = 0;  // rows to send
    bool full_ = false;
};

}  // namespace engine::gl
