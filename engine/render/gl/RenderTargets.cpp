/*
 * Builds and caches the framebuffers that drawing goes to, and copies the scene onto the window.
 * Each render texture gets a colour texture and a depth renderbuffer, kept in a map under its
 * address; the scene gets renderbuffers, plus a single-sampled twin when it is multisampled. The
 * scene path is PrepareScene, then drawing, then ResolveScene. A refused size is remembered, so
 * asking for it again returns at once without driver work or another log line. Building a target
 * leaves framebuffer 0 bound, so a caller binds what it wants afterwards.
 */
#include "engine/render/gl/RenderTargets.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

// Judges whichever framebuffer is bound to GL_FRAMEBUFFER, so it has to run before the caller
// binds 0 again.
bool Complete(const std::string& what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error("render", what + " cannot be drawn into (framebuffer status " + std::to_string(status) + ")");
    return false;
}

GLuint MakeRenderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return id;
}

// Returns with the new framebuffer still bound, which is what lets the caller pass straight on to
// Complete. Colour and depth take the same sample count, since a framebuffer with mixed counts is
// incomplete.
RenderTargets::Target MakeRenderbufferTarget(glm::ivec2 size, int samples, bool withDepth) {
    RenderTargets::Target t;
    t.size = size;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    t.color = MakeRenderbuffer(GL_RGBA8, size, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    if (withDepth) {
        t.depth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, size, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    return t;
}

}  // namespace

RenderTargets::~RenderTargets() {
    for (auto& [key, entry] : textures_) Free(entry.target, true);
    ReleaseScene();
}

// The flag must match how the colour was made, because textures and renderbuffers are separate
// name spaces in GL. Resetting the target at the end makes a second call do nothing.
void RenderTargets::Free(Target& target, bool colorIsTexture) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.color) {
        if (colorIsTexture) glDeleteTextures(1, &target.color);
        else glDeleteRenderbuffers(1, &target.color);
    }
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = Target{};
}

// The pointer refers into the map, whose elements stay put when it grows, so it lasts until Sweep
// erases the entry.
const RenderTargets::Target* RenderTargets::ForTexture(const RenderTextureRef& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    TextureEntry& entry = textures_[texture.get()];
    const glm::ivec2 size(texture->width, texture->height);
    // The key is a bare address, which a new render texture may reuse after an old one dies.
    // Comparing ownership tells the two apart even when the old weak pointer has expired; a fresh
    // entry owns nothing and so counts as different.
    const bool same = !entry.texture.owner_before(texture) && !texture.owner_before(entry.texture);
    if (same && entry.target.size == size) {
        if (entry.target.framebuffer) return &entry.target;
        if (entry.failed) return nullptr;
    }
    Free(entry.target, true);
    entry.texture = texture;
    entry.failed = false;
    Target& t = entry.target;
    t.size = size;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    t.depth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, size, 1);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = Complete("render texture \"" + texture->name + "\"");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Free(t, true);
        // Free has just zeroed the size. Without putting it back, the next call would see a
        // changed size and ask the driver again.
        t.size = size;
        entry.failed = true;
        return nullptr;
    }
    return &t;
}

GLuint RenderTargets::TextureNamed(std::string_view name, glm::ivec2* size) const {
    for (const auto& [key, entry] : textures_) {
        // Locking keeps the render texture alive while its name is read, and passes over entries
        // that Sweep has yet to remove.
        const std::shared_ptr<RenderTexture> texture = entry.texture.lock();
        if (texture && texture->name == name && entry.target.framebuffer) {
            if (size) *size = entry.target.size;
            return entry.target.color;
        }
    }
    return 0;
}

void RenderTargets::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            Free(it->second.target, true);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RenderTargets::PrepareScene(glm::ivec2 size, int samples) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a driver limit of 4, a request for 8 becomes 4 and a request for 0 becomes 1. The inner
    // max keeps the upper bound from dropping below the lower one, which clamp requires.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    if (scene_.framebuffer && scene_.size == size && samples_ == samples) return true;
    // Compared after clamping, so requests for 8 and 16 samples under a limit of 4 count as the
    // same refusal.
    if (failedSize_ == size && failedSamples_ == samples) return false;
    ReleaseScene();
    samples_ = samples;
    scene_ = MakeRenderbufferTarget(size, samples, true);
    bool ok = Complete("the scene target");
    if (ok && samples > 1) {
        resolve_ = MakeRenderbufferTarget(size, 1, false);
        ok = Complete("the scene's resolve target");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Drops whichever of the two targets was made, so SceneFramebuffer gives 0 after a
        // failure.
        ReleaseScene();
        failedSize_ = size;
        failedSamples_ = samples;
    }
    return ok;
}

void RenderTargets::ResolveScene(glm::ivec2 windowSize) {
    if (!scene_.framebuffer) return;
    GLuint source = scene_.framebuffer;
    if (resolve_.framebuffer) {
        // An antialiased buffer only copies at its own size and format.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.framebuffer);
        glBlitFramebuffer(0, 0, scene_.size.x, scene_.size.y, 0, 0, scene_.size.x, scene_.size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolve_.framebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy pixel for pixel; a 960 x 540 scene on a 1920 x 1080 window is smoothed by
    // linear filtering.
    const bool stretched = scene_.size != windowSize;
    glBlitFramebuffer(0, 0, scene_.size.x, scene_.size.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                      stretched ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTargets::ReleaseScene() {
    Free(scene_, false);
    Free(resolve_, false);
    samples_ = 1;
}

}  // namespace engine::gl
