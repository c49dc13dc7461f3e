// Any bytes through the PNG decoder with the icon's caps. Besides crashes and sanitizer reports
// it aborts when a picture comes back past the caps or with a pixel count that is not its size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/render/PngImage.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "png fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small caps, so that the fuzzer explores the decoder rather than big allocations.
    const engine::PngLimits limits{.maxWidth = 256, .maxHeight = 256, .maxBytes = 1 << 20};
    const engine::PngDecode decoded = engine::DecodePng(std::span<const std::uint8_t>(data, size), limits);
    Check(decoded.image.has_value() == decoded.error.empty(), "a result that is both or neither a picture and an error");
    if (!decoded.image) return 0;
    const engine::TextureImage& image = *decoded.image;
    Check(image.width > 0 && image.height > 0 && image.width <= limits.maxWidth && image.height <= limits.maxHeight,
          "a picture past the caps");
    Check(image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u,
          "pixels that are not the picture's size");
    return 0;
}
