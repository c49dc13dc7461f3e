#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/Font.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Program.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class Image;
}  // namespace engine

namespace engine::gl {

class RenderTargets;
class TextureCache;

// Draws the interface model: images (tinted, filled, keeping their aspect), texts in
// DejaVu, buttons' pressed and disabled looks, scroll views' clipping, in the order the
// draw list gives, batched into as few draw calls as textures and clips allow.
class UiRenderer {
public:
    // Null (and one log line) when its shader cannot be made. Without fonts it draws no text.
    static std::unique_ptr<UiRenderer> Create(std::unique_ptr<Font> regular, std::unique_ptr<Font> bold);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws one canvas over the bound framebuffer's whole viewport of `pixels`.
    void DrawCanvas(const CanvasDrawList& list, glm::ivec2 pixels, TextureCache& textures, const RenderTargets& targets,
                    RenderStats& stats);
    // Lines of text on a dark panel at the top-left of a viewport of `pixels`, `size` pixels high.
    void DrawPanel(const std::vector<std::string>& lines, glm::ivec2 pixels, float size, TextureCache& textures,
                   RenderStats& stats);
    bool HasFonts() const { return regular_ != nullptr; }

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        Vec2 local;
        Vec4 color;
        Vec4 fill;
        Vec4 shape;
    };
    struct Batch {
        GLuint texture = 0;
        std::optional<std::array<GLint, 4>> scissor;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    UiRenderer() = default;
    void Quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Vec4 color, Vec4 fill,
              GLuint texture, const std::optional<std::array<GLint, 4>>& scissor, Vec4 shape = Vec4(0.0f));
    void AddImage(const Image& image, const UiDrawItem& item, Vec4 color, TextureCache& textures,
                  const RenderTargets& targets, const std::optional<std::array<GLint, 4>>& scissor);
    void AddHighlight(const Image& image, const UiDrawItem& item, TextureCache& textures, const RenderTargets& targets,
                      const std::optional<std::array<GLint, 4>>& scissor);
    struct TextStyle {
        int fontSize = 14;
        TextAlignment alignment = TextAlignment::UpperLeft;
        bool bold = false;
        bool wrap = true;
    };
    void AddText(std::string_view text, const TextStyle& style, const Mat3& toCanvas, Rect rect, Vec4 color,
                 const std::optional<std::array<GLint, 4>>& scissor);
    void Flush(Vec4 toClip, TextureCache& textures, RenderStats& stats);

    Program program_;
    GLint toClip_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    std::unique_ptr<FontAtlas> regular_;
    std::unique_ptr<FontAtlas> bold_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    GLuint white_ = 0;
};

}  // namespace engine::gl
