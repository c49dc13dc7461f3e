/*
 * Packs glyph bitmaps into a CPU copy of the atlas on demand and sends changed rows to the GPU in
 * one go. Get fills rows from left to right and top to bottom and widens the dirty range; Upload
 * sends that range and resets it. Call Upload after the Get calls for a text and before drawing
 * it, with the GL context current.
 */
#include "engine/render/gl/FontAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::gl {

FontAtlas::FontAtlas(std::unique_ptr<Font> font)
    : font_(std::move(font)), pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    // The texture has a single level, and the default minifying filter expects mipmaps, which
    // would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const FontAtlas::Glyph& FontAtlas::Get(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;
    // The entry is stored before rendering, so blanks and glyphs that do not fit are remembered as
    // not drawable and never rendered again. References into an unordered_map survive later
    // insertions.
    Glyph& glyph = glyphs_[codepoint];
    const Font::SdfGlyph sdf = font_->RenderSdf(codepoint);
    if (sdf.width <= 0 || sdf.height <= 0) return glyph;
    // One empty texel between glyphs keeps linear filtering from mixing neighbours. At penX_ 1000
    // a glyph 30 wide would need 1031 texels, so it starts a new row.
    if (penX_ + sdf.width + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + sdf.height + 1 > kSize) {
        if (!full_) Log::Error("render", "the font atlas is full; new characters are not drawn");
        full_ = true;
        return glyph;
    }
    for (int y = 0; y < sdf.height; ++y)
        std::copy_n(sdf.pixels.begin() + static_cast<std::ptrdiff_t>(y) * sdf.width, sdf.width,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(penY_ + y) * kSize + penX_);
    constexpr float kTexel = 1.0f / static_cast<float>(kSize);
    glyph.drawable = true;
    glyph.uvMin = Vec2(static_cast<float>(penX_), static_cast<float>(penY_)) * kTexel;
    glyph.uvMax = Vec2(static_cast<float>(penX_ + sdf.width), static_cast<float>(penY_ + sdf.height)) * kTexel;
    glyph.offset = sdf.offset;
    glyph.size = Vec2(static_cast<float>(sdf.width), static_cast<float>(sdf.height));
    dirtyFrom_ = std::min(dirtyFrom_, penY_);
    dirtyTo_ = std::max(dirtyTo_, penY_ + sdf.height);
    penX_ += sdf.width + 1;
    rowHeight_ = std::max(rowHeight_, sdf.height);
    return glyph;
}

void FontAtlas::Upload() {
    if (dirtyTo_ <= dirtyFrom_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sending full-width rows keeps the source contiguous in `pixels_`, so no row length has to be
    // set.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyFrom_, kSize, dirtyTo_ - dirtyFrom_, GL_RED, GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<std::ptrdiff_t>(dirtyFrom_) * kSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    // An inverted range means nothing to send, and lets the next min and max in Get take the new
    // glyph's rows directly.
    dirtyFrom_ = kSize;
    dirtyTo_ = 0;
}

}  // namespace engine::gl
