#include "engine/render/PngImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

// A PNG's chunk lengths and its compressed stream can ask for far more memory than the file
// holds (a 200-byte file asking for 2 GB, a deflate bomb); no buffer a picture within the caps
// needs comes near this, so stb's allocations are refused past it.
constexpr std::size_t kMaxAllocation = 32u * 1024u * 1024u;
void* CappedMalloc(std::size_t size) { return size > kMaxAllocation ? nullptr : std::malloc(size); }
void* CappedRealloc(void* block, std::size_t size) { return size > kMaxAllocation ? nullptr : std::realloc(block, size); }

}  // namespace

// PNG only: every other decoder in stb_image stays out of the build, and so does its file access.
#define STBI_MALLOC(size) CappedMalloc(size)
#define STBI_REALLOC(block, size) CappedRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// The allocation macros expand here rather than in the system header, so stb's casts round them
// would count as ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

PngDecode Refused(std::string why) { return {.image = std::nullopt, .error = std::move(why)}; }

// Frees stb's pixels on every way out.
struct StbPixels {
    stbi_uc* pixels = nullptr;
    ~StbPixels() { stbi_image_free(pixels); }
};

std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Walks the chunks up to IEND: each must lie inside the file, so no length read from it can
// make the decoder reach for more than the file holds. An empty data chunk is refused too: stb
// copies it into a buffer it has not made yet.
std::string ChunkProblem(std::span<const std::uint8_t> bytes) {
    std::size_t at = kSignature.size();
    for (;;) {
        if (bytes.size() - at < 12) return "it ends before its last chunk";
        const std::uint32_t length = BigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return "a chunk runs past the end";
        const std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (type == "IDAT" && length == 0) return "an empty data chunk";
        if (type == "IEND") return {};
        at += 12 + length;
    }
}

}  // namespace

PngDecode DecodePng(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return Refused("the image is larger than " + std::to_string(limits.maxBytes) + " bytes");
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return Refused("not a PNG image");
    if (const std::string problem = ChunkProblem(bytes); !problem.empty())
        return Refused("a broken PNG image (" + problem + ")");
    const auto length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0)
        return Refused(std::string("a broken PNG image (") + stbi_failure_reason() + ")");
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight)
        return Refused("the image is " + std::to_string(width) + "x" + std::to_string(height) + ", more than " +
                       std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
    StbPixels decoded;
    int gotWidth = 0;
    int gotHeight = 0;
    decoded.pixels = stbi_load_from_memory(bytes.data(), length, &gotWidth, &gotHeight, &channels, 4);
    if (decoded.pixels == nullptr) return Refused(std::string("a broken PNG image (") + stbi_failure_reason() + ")");
    // The header was read twice; a decoder that disagreed with itself is not trusted with a buffer size.
    if (gotWidth != width || gotHeight != height) return Refused("a broken PNG image (its size changed)");
    TextureImage image;
    image.width = width;
    image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    image.rgba.assign(decoded.pixels, decoded.pixels + count);
    return {.image = std::move(image), .error = {}};
}

}  // namespace engine
