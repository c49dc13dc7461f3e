/*
 * Draws interface canvases and text panels by queuing textured quads on the CPU and sending them
 * to GL in one go. DrawCanvas and DrawPanel set white_, queue images and glyphs through Quad,
 * which groups them into batches in paint order, and end with Flush, which uploads the vertices,
 * draws the batches and empties both lists for the next call. Coordinates have their origin at the
 * bottom left with y running up, in canvas units for a canvas and in pixels for a panel. Images
 * and glyphs share one shader, and the fill value of each vertex tells them apart.
 */
#include "engine/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::gl {
namespace {

// The look of a selectable's own graphic: darker while pressed, faded while it cannot be used.
Vec4 Tinted(const Graphic& graphic, Vec4 color) {
    const Selectable* selectable = graphic.Object().GetComponent<Selectable>();
    if (!selectable) return color;
    // This test comes before the pressed one, so a button that is both disabled and pressed looks
    // disabled. An opaque white graphic becomes 0.78 grey at alpha 0.5.
    if (!selectable->IsInteractable()) return Vec4(Vec3(color) * 0.78f, color.a * 0.5f);
    if (const auto* button = dynamic_cast<const Button*>(selectable); button && button->Pressed())
        return Vec4(Vec3(color) * 0.78f, color.a);
    return color;
}

// The third component of 1 lets the matrix's translation take effect; the result's third component
// is dropped, so the matrix has to be affine.
Vec2 Map(const Mat3& toCanvas, Vec2 p) { return Vec2(toCanvas * Vec3(p, 1.0f)); }

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(std::unique_ptr<Font> regular, std::unique_ptr<Font> bold) {
    Program program = Program::Build("interface", shaders::kUiVertex, shaders::kUiFragment);
    if (!program.Valid()) return nullptr;
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<UiRenderer> ui(new UiRenderer());
    ui->program_ = std::move(program);
    ui->toClip_ = ui->program_.Uniform("uToClip");
    // glUniform1i writes to the program in use, so Use has to come first. The units 0, 1 and 2
    // must match those that Flush binds the sprite, regular and bold textures to.
    ui->program_.Use();
    glUniform1i(ui->program_.Uniform("uSprite"), 0);
    glUniform1i(ui->program_.Uniform("uFontRegular"), 1);
    glUniform1i(ui->program_.Uniform("uFontBold"), 2);
    if (regular) ui->regular_ = std::make_unique<FontAtlas>(std::move(regular));
    // Bold text falls back to the regular face when the bold one is missing.
    if (bold) ui->bold_ = std::make_unique<FontAtlas>(std::move(bold));
    glGenVertexArrays(1, &ui->vertexArray_);
    glGenBuffers(1, &ui->vertexBuffer_);
    // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so Flush can
    // refill that buffer without describing the layout again. The attribute indices have to agree
    // with the inputs of the vertex shader.
    glBindVertexArray(ui->vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, ui->vertexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto attribute = [&](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, BufferOffset(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 2, offsetof(Vertex, local));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 4, offsetof(Vertex, fill));
    attribute(5, 4, offsetof(Vertex, shape));
    glBindVertexArray(0);
    return ui;
}

UiRenderer::~UiRenderer() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
}

void UiRenderer::Quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Vec4 color, Vec4 fill,
                      GLuint texture, const std::optional<std::array<GLint, 4>>& scissor, Vec4 shape) {
    // Corners and texture coordinates run bottom-left, top-left, top-right, bottom-right.
    static constexpr std::array<Vec2, 4> kLocal{Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
    // Only the last batch is a candidate, because joining an earlier one would change what is
    // painted over what. Quads with textures A, B, A therefore make three batches, and A, A, B
    // make two.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().scissor != scissor)
        batches_.push_back(Batch{texture, scissor, vertices_.size(), 0});
    // Two triangles share the diagonal from bottom-left to top-right. There is no index buffer, so
    // corners 0 and 2 are stored twice and each quad adds six vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const auto k = static_cast<std::size_t>(i);
        vertices_.push_back(Vertex{corners[k], uvs[k], kLocal[k], color, fill, shape});
    }
    batches_.back().count += 6;
}

void UiRenderer::AddImage(const Image& image, const UiDrawItem& item, Vec4 color, TextureCache& textures,
                          const RenderTargets& targets, const std::optional<std::array<GLint, 4>>& scissor) {
    glm::ivec2 size(1);
    const GLuint texture = textures.Find(image.sprite, targets, &size);
    Rect r = item.frame.rect;
    if (image.preserveAspect && !image.sprite.empty() && r.Width() > 0.0f && r.Height() > 0.0f) {
        // The largest rectangle of the picture's shape that fits, centred.
        const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        // The full width is tried first. In a 200 by 100 rectangle a square picture gives 200 by
        // 200, which is too high, so it becomes 100 by 100 in the middle.
        Vec2 fit(r.Width(), r.Width() / aspect);
        if (fit.y > r.Height()) fit = Vec2(r.Height() * aspect, r.Height());
        r = Rect{r.Center() - fit * 0.5f, r.Center() + fit * 0.5f};
    }
    const Mat3& m = item.frame.toCanvas;
    const std::array<Vec2, 4> corners{Map(m, r.min), Map(m, Vec2(r.min.x, r.max.y)), Map(m, r.max),
                                      Map(m, Vec2(r.max.x, r.min.y))};
    // The first component stays 0 for images, while AddText puts 1 or 2 there for glyphs. A second
    // component of 0 means no partial fill.
    Vec4 fill(0.0f);
    if (image.type == ImageType::Filled) {
        const float method = image.fillMethod == FillMethod::Horizontal ? 1.0f
                             : image.fillMethod == FillMethod::Vertical ? 2.0f
                                                                        : 3.0f;
        // Radial360 has four origins and the other methods two, so an origin out of range is
        // clamped. The direction is packed into the same number by adding 4: origin 2 is sent as
        // 2, or as 6 when clockwise.
        const int origin = std::clamp(image.fillOrigin, 0, image.fillMethod == FillMethod::Radial360 ? 3 : 1);
        fill = Vec4(0.0f, method, image.FillAmount(), static_cast<float>(origin + (image.fillClockwise ? 4 : 0)));
    }
    // The radius is in the rectangle's own units; its scale on the canvas is that of the frame.
    const float scale = std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    const Vec4 shape(r.Width() * scale, r.Height() * scale, std::max(image.cornerRadius, 0.0f) * scale, 0.0f);
    Quad(corners, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, color, fill, texture, scissor, shape);
}

void UiRenderer::AddHighlight(const Image& image, const UiDrawItem& item, TextureCache& textures,
                              const RenderTargets& targets, const std::optional<std::array<GLint, 4>>& scissor) {
    // A ring a few pixels outside the button, behind it: a plain rounded rectangle in white.
    constexpr float kRing = 6.0f;  // reference pixels
    Image ring;
    ring.color = Vec4(1.0f, 1.0f, 1.0f, 0.95f);
    // The radius grows by the same amount as each side, which keeps the ring's corners parallel to
    // the button's. A 100 by 40 button gets a ring of 112 by 52.
    ring.cornerRadius = image.cornerRadius + kRing;
    UiDrawItem grown = item;
    grown.frame.rect = Rect{item.frame.rect.min - Vec2(kRing), item.frame.rect.max + Vec2(kRing)};
    AddImage(ring, grown, ring.color, textures, targets, scissor);
}

void UiRenderer::AddText(std::string_view text, const TextStyle& style, const Mat3& toCanvas, Rect rect, Vec4 color,
                         const std::optional<std::array<GLint, 4>>& scissor) {
    if (!regular_ || text.empty() || style.fontSize <= 0) return;
    FontAtlas& atlas = style.bold && bold_ ? *bold_ : *regular_;
    // Tells the shader which font texture to read. It follows the atlas really chosen, so bold
    // text drawn with the regular face is sent as 1.
    const float kind = style.bold && bold_ ? 2.0f : 1.0f;
    const float size = static_cast<float>(style.fontSize);
    const TextLayout layout = LayoutText(atlas.GetFont(), text, size, rect, style.alignment, style.wrap);
    // Glyph offsets and sizes are measured at kSdfSize; k brings them to the size asked for.
    const float k = size / Font::kSdfSize;
    // Glyphs keep whatever sprite texture the batch has: they read the font textures only.
    const GLuint texture = batches_.empty() ? white_ : batches_.back().texture;
    for (const PlacedGlyph& placed : layout.glyphs) {
        const FontAtlas::Glyph& g = atlas.Get(placed.codepoint);
        // Each glyph carries its own pen position, so skipping one does not shift those after it.
        if (!g.drawable) continue;
        // Glyph offsets and sizes are subtracted in y because they run downwards while the canvas
        // runs up.
        const Vec2 topLeft(placed.pen.x + g.offset.x * k, placed.pen.y - g.offset.y * k);
        const Vec2 bottomRight = topLeft + Vec2(g.size.x * k, -g.size.y * k);
        const std::array<Vec2, 4> corners{Map(toCanvas, Vec2(topLeft.x, bottomRight.y)), Map(toCanvas, topLeft),
                                          Map(toCanvas, Vec2(bottomRight.x, topLeft.y)), Map(toCanvas, bottomRight)};
        // uvMin belongs to the glyph's top-left corner, so v runs opposite to the way it does for
        // images.
        const std::array<Vec2, 4> uvs{Vec2(g.uvMin.x, g.uvMax.y), g.uvMin, Vec2(g.uvMax.x, g.uvMin.y), g.uvMax};
        Quad(corners, uvs, color, Vec4(kind, 0.0f, 0.0f, 0.0f), texture, scissor);
    }
}

void UiRenderer::Flush(Vec4 toClip, TextureCache& textures, RenderStats& stats) {
    if (vertices_.empty()) {
        batches_.clear();
        return;
    }
    // AddText has fetched its glyphs from the atlases by now, so one upload for each atlas serves
    // the whole queue. It has to come before the draw calls that sample them.
    if (regular_) regular_->Upload();
    if (bold_) bold_->Upload();
    program_.Use();
    // The first two numbers scale and the last two shift. On a canvas 800 wide, x = 400 becomes
    // 400 * 2 / 800 - 1 = 0, the middle of the viewport.
    glUniform4fv(toClip_, 1, glm::value_ptr(toClip));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of 1, so that coverage adds up in the target: 0.5 over 0.5
    // gives 0.75, where the colour's factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint fontRegular = regular_ ? regular_->Texture() : 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontRegular);
    glActiveTexture(GL_TEXTURE2);
    // Unit 2 gets the regular texture when there is no bold face.
    glBindTexture(GL_TEXTURE_2D, bold_ ? bold_->Texture() : fontRegular);
    // Unit 0 has to be the active one from here on, as the loop binds each batch's sprite to the
    // active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, textures.ClampSampler());
    for (const Batch& b : batches_) {
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor((*b.scissor)[0], (*b.scissor)[1], (*b.scissor)[2], (*b.scissor)[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(b.count / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    // Unit 0 comes last so that it is left active.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes have to be on again, since clearing a depth buffer obeys this mask as well.
    // Depth testing and face culling are left off.
    glDepthMask(GL_TRUE);
    vertices_.clear();
    batches_.clear();
}

void UiRenderer::DrawCanvas(const CanvasDrawList& list, glm::ivec2 pixels, TextureCache& textures,
                            const RenderTargets& targets, RenderStats& stats) {
    if (!list.canvas || pixels.x <= 0 || pixels.y <= 0) return;
    const Vec2 canvasSize = list.canvas->Size();
    // Written as a negated comparison so that a NaN size is turned away too, before the divisions
    // below.
    if (!(canvasSize.x > 0.0f) || !(canvasSize.y > 0.0f)) return;
    white_ = textures.White();
    const Vec2 toPixels = Vec2(pixels) / canvasSize;
    for (const UiDrawItem& item : list.items) {
        // This also skips the highlight of a graphic that is fully transparent.
        if (!item.graphic || item.color.a <= 0.0f) continue;
        std::optional<std::array<GLint, 4>> scissor;
        if (item.clip) {
            if (item.clip->IsEmpty()) continue;
            // Both edges are rounded to the nearest pixel by the same rule, so neighbouring clips
            // meet without a gap or an overlap. At 1.5 pixels a unit, an edge at 33 is 49.5 and
            // becomes 50.
            const glm::ivec2 from(glm::floor(item.clip->min * toPixels + 0.5f));
            const glm::ivec2 to(glm::floor(item.clip->max * toPixels + 0.5f));
            // A clip thinner than a pixel can round to nothing, and its item is then left out.
            if (to.x <= from.x || to.y <= from.y) continue;
            scissor = std::array<GLint, 4>{from.x, from.y, to.x - from.x, to.y - from.y};
        }
        const Vec4 color = Tinted(*item.graphic, item.color);
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        // The ring is queued before its image so that the image covers its middle. It shares the
        // image's clip but not its tint.
        if (image && list.highlighted == &item.graphic->Object()) AddHighlight(*image, item, textures, targets, scissor);
        if (image)
            AddImage(*image, item, color, textures, targets, scissor);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            AddText(text->text, TextStyle{text->fontSize, text->alignment, text->bold, text->wrap}, item.frame.toCanvas,
                    item.frame.rect, color, scissor);
    }
    // Runs even when every item was skipped; Flush then makes no draw call.
    Flush(Vec4(2.0f / canvasSize.x, 2.0f / canvasSize.y, -1.0f, -1.0f), textures, stats);
}

void UiRenderer::DrawPanel(const std::vector<std::string>& lines, glm::ivec2 pixels, float size,
                           TextureCache& textures, RenderStats& stats) {
    if (!regular_ || lines.empty() || pixels.x <= 0 || pixels.y <= 0) return;
    white_ = textures.White();
    const Font& font = regular_->GetFont();
    const float lineHeight = font.LineHeight(size);
    float width = 0.0f;
    // Lines are measured without wrapping, and the widest one sets the panel's width.
    for (const std::string& line : lines)
        width = std::max(width, LayoutText(font, line, size, Rect{}, TextAlignment::UpperLeft, false).bounds.Width());
    const float padding = size * 0.5f;
    const float top = static_cast<float>(pixels.y);
    // The panel hangs from the top edge. With size 16, a line height of 20 and two lines in a
    // viewport 600 high, padding is 8 and the panel runs from 544 to 600.
    const Rect panel{Vec2(0.0f, top - lineHeight * static_cast<float>(lines.size()) - padding * 2.0f),
                     Vec2(width + padding * 2.0f, top)};
    // Queued first so that it lies behind the text. The glyphs take over its white texture and
    // have no clip either, so the whole panel is one draw call.
    Quad({panel.min, Vec2(panel.min.x, panel.max.y), panel.max, Vec2(panel.max.x, panel.min.y)},
         {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, Vec4(0.0f, 0.0f, 0.0f, 0.6f), Vec4(0.0f), white_,
         std::nullopt);
    const TextStyle style{static_cast<int>(size), TextAlignment::UpperLeft, false, false};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // In the example above the first line's top is at 592 and the second's at 572. An empty
        // line queues nothing but still takes up its row.
        const float lineTop = top - padding - lineHeight * static_cast<float>(i);
        AddText(lines[i], style, Mat3(1.0f), Rect{Vec2(padding, lineTop - lineHeight), Vec2(panel.max.x, lineTop)},
                Vec4(1.0f), std::nullopt);
    }
    const Vec2 span(pixels);
    Flush(Vec4(2.0f / span.x, 2.0f / span.y, -1.0f, -1.0f), textures, stats);
}

}  // namespace engine::gl
