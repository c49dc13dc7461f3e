#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/math/Glm.h"

namespace engine {

// Pixels read back from the GPU: 8-bit red, green, blue, alpha, the top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The colour (0..1) of the pixel `x` from the left and `y` from the top; inside the image only.
    Vec4 At(int x, int y) const;
};

// Reads the window's frame back and writes it as PNG files. Take it after the frame was
// drawn and before the window shows it: a shown frame's pixels are gone.
class Screenshot {
public:
    // The window's frame as drawn so far; none (and one log line) without a GL context.
    static std::optional<PixelImage> Capture();
    // Writes the window's frame to `file` as a PNG; false (and one log line) when there is no
    // context or the file cannot be written.
    static bool Write(const std::filesystem::path& file);
    // Writes it into `folder` as "screenshot-NNNN.png", the first number not taken (from 0001);
    // the file written, or none (and one log line).
    static std::optional<std::filesystem::path> WriteNumbered(const std::filesystem::path& folder);
    // Encodes `image` as a PNG into `file`; false (and one log line) for an empty image or a
    // file that cannot be written.
    static bool WritePng(const PixelImage& image, const std::filesystem::path& file);
};

}  // namespace engine
