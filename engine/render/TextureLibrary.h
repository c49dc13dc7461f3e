#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pixels of a texture: 8-bit red, green, blue, alpha, the top row first.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t revision = 0;  // differs for every image made, so a copy on the GPU knows it is stale
};

// Textures by name for materials and images: ones the game registers (decoded pictures,
// icons) and a few built-in patterns made on first use: "white", "checker", "grid",
// "stripes", "noise", "circle" (a soft round dot), "disc" (a sharp one) and "ring". Registered names belong to
// the current runtime and hide a built-in pattern of the same name.
class TextureLibrary {
public:
    // Keeps `rgba` (width x height x 4 bytes, top row first) as `name`, replacing any texture of
    // that name; an empty name, a size not more than 0 or a wrong byte count writes one log
    // line and returns false.
    static bool Register(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // Forgets a registered texture; true when there was one.
    static bool Remove(std::string_view name);
    // The texture called `name`, registered or built in; null when there is none.
    static std::shared_ptr<const TextureImage> Find(std::string_view name);
    static bool IsBuiltIn(std::string_view name);
};

}  // namespace engine
