#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/math/Glm.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

// Framebuffers the cameras draw into: one per render texture, and the scene target that
// screen cameras share when the quality level renders at a lower resolution or antialiased.
class RenderTargets {
public:
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;  // a texture for render textures, a renderbuffer for the scene
        GLuint depth = 0;  // renderbuffer
        glm::ivec2 size{0};
    };

    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // The framebuffer of a render texture, made on first use and remade when its size changed;
    // null (and one log line) when the driver cannot make it.
    const Target* ForTexture(const RenderTextureRef& texture);
    // The colour texture of a render texture called `name` that has a framebuffer; 0 when none.
    GLuint TextureNamed(std::string_view name, glm::ivec2* size = nullptr) const;
    // Frees the framebuffers of render textures that no longer exist.
    void Sweep();

    // Makes the scene target `size` pixels with `samples` per pixel (1 for none), keeping it
    // when it already is; false (and one log line) when the driver cannot make it.
    bool PrepareScene(glm::ivec2 size, int samples);
    GLuint SceneFramebuffer() const { return scene_.framebuffer; }
    glm::ivec2 SceneSize() const { return scene_.size; }
    // Copies the scene target onto the window's framebuffer, stretched to `windowSize`.
    void ResolveScene(glm::ivec2 windowSize);
    void ReleaseScene();

private:
    struct TextureEntry {
        std::weak_ptr<RenderTexture> texture;
        Target target;
        bool failed = false;  // the driver refused this size; asked again only for another size
    };
    static void Free(Target& target, bool colorIsTexture);

    std::unordered_map<const RenderTexture*, TextureEntry> textures_;
    Target scene_;
    Target resolve_;  // single-sampled copy of an antialiased scene
    int samples_ = 1;
    glm::ivec2 failedSize_{0};  // the scene target the driver refused, not asked for again
    int failedSamples_ = 0;
};

}  // namespace engine::gl
