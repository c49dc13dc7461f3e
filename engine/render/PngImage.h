#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/TextureLibrary.h"

namespace engine {

// What an image from outside may be: a downloaded icon is never worth more than this.
struct PngLimits {
    int maxWidth = 1024;
    int maxHeight = 1024;
    std::size_t maxBytes = 2 * 1024 * 1024;
};

// A decoded picture, or why there is none.
struct PngDecode {
    std::optional<TextureImage> image;
    std::string error;
};

// Decodes `bytes` as a PNG image (no other format) into 8-bit RGBA, the top row first. The size
// is read from the header and checked against `limits` before any pixel is decoded, so a
// small file that claims a huge picture costs nothing. Never throws.
PngDecode DecodePng(std::span<const std::uint8_t> bytes, const PngLimits& limits = {});

}  // namespace engine
