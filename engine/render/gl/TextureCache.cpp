/*
 * Turns texture names into GL textures: plain white for an empty name, then what the render
 * targets hold, then the library's pictures, which are uploaded on first use and again when their
 * revision changes. Find fills entries_, MaterialSampler reads the same map to tell mipmapped
 * textures from others, and Sweep drops entries whose library picture is gone. An id that came
 * from a library picture can be deleted by a later Find or Sweep, so look it up anew instead of
 * keeping it.
 */
#include "engine/render/gl/TextureCache.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/RenderTargets.h"

namespace engine::gl {

TextureCache::TextureCache() {
    TextureImage white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = Upload(white);
    glGenSamplers(1, &repeat_);
    // While a sampler object is bound to a unit it overrides the filter and wrap settings of the
    // texture there, so one texture can repeat on a material and clamp in the interface.
    glSamplerParameteri(repeat_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeat_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeat_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // A mipmapping filter makes a texture without mipmaps incomplete, and it would not sample its
    // picture, hence this variant with linear filtering alone.
    glGenSamplers(1, &repeatPlain_);
    glSamplerParameteri(repeatPlain_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatPlain_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatPlain_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatPlain_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &clamp_);
    glSamplerParameteri(clamp_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(clamp_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(clamp_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(clamp_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextureCache::~TextureCache() {
    for (auto& [name, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(1, &repeat_);
    glDeleteSamplers(1, &repeatPlain_);
    glDeleteSamplers(1, &clamp_);
}

GLuint TextureCache::Upload(const TextureImage& image) {
    // Texture rows run from the bottom up, so the picture's last row goes first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4u;
    // The picture must hold width * height * 4 bytes. With three rows, row 0 lands in row 2, row 1
    // stays and row 2 lands in row 0.
    std::vector<std::uint8_t> flipped(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

GLuint TextureCache::Find(std::string_view name, const RenderTargets& targets, glm::ivec2* size) {
    if (name.empty()) {
        if (size) *size = glm::ivec2(1);
        return white_;
    }
    if (GLuint drawn = targets.TextureNamed(name, size)) return drawn;
    const std::shared_ptr<const TextureImage> image = TextureLibrary::Find(name);
    if (!image) {
        // Names are not taken out of missing_ again, yet the library is asked on every call, so a
        // picture added later is still found.
        if (!missing_.contains(name)) {
            missing_.emplace(name);
            Log::Error("render", "texture \"" + std::string(name) + "\" does not exist; its colour is drawn plain");
        }
        if (size) *size = glm::ivec2(1);
        return white_;
    }
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
    Entry& entry = it->second;
    // A new entry has id 0 and is uploaded here too; a changed revision gets a new id after the
    // old texture is deleted.
    if (entry.id == 0 || entry.revision != image->revision) {
        if (entry.id) glDeleteTextures(1, &entry.id);
        entry.id = Upload(*image);
        entry.image = image;
        entry.revision = image->revision;
        entry.size = glm::ivec2(image->width, image->height);
    }
    if (size) *size = entry.size;
    return entry.id;
}

// White and the entries went through Upload, which builds mipmaps; every other id gets the plain
// sampler.
GLuint TextureCache::MaterialSampler(GLuint texture) const {
    if (texture == white_) return repeat_;
    for (const auto& [name, entry] : entries_)
        if (entry.id == texture) return repeat_;
    return repeatPlain_;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The entry's weak pointer does not keep the picture alive, so it expires when the last
        // owner lets go.
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
