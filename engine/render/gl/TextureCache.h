#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/math/Glm.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

class RenderTargets;

// GPU copies of named textures: what cameras drew into render textures, then the texture
// library's pictures and patterns. A name found nowhere draws plain white (so the colour
// shows) and writes one log line, once per name.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint White() const { return white_; }
    // The texture called `name` (white for an empty name); its size in pixels in `size` when asked.
    GLuint Find(std::string_view name, const RenderTargets& targets, glm::ivec2* size = nullptr);
    // Frees the copies of library textures that were replaced or removed.
    void Sweep();
    // The sampler a material uses for `texture`: repeating, mipmapped where the texture has mipmaps
    // (what cameras draw into has none).
    GLuint MaterialSampler(GLuint texture) const;
    // The interface's sampler: clamped at the edges, no mipmaps.
    GLuint ClampSampler() const { return clamp_; }

private:
    struct Entry {
        std::weak_ptr<const TextureImage> image;
        std::uint64_t revision = 0;
        GLuint id = 0;
        glm::ivec2 size{0};
    };
    static GLuint Upload(const TextureImage& image);

    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> missing_;
    GLuint white_ = 0;
    GLuint repeat_ = 0;       // mipmapped
    GLuint repeatPlain_ = 0;  // no mipmaps
    GLuint clamp_ = 0;
};

}  // namespace engine::gl
