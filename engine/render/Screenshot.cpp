/*
 * Turns the window's framebuffer into an opaque picture in memory, and such a picture into a PNG
 * file. Capture reads and flips the pixels, WritePng encodes and saves them, and Write chains the
 * two, while WriteNumbered picks a free file name before calling Write. No state is kept between
 * calls; failures are logged where they occur and travel up as false or an empty optional.
 */
#include "engine/render/Screenshot.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlContext.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// stb delivers the encoded PNG through this callback, so `context` must be the byte vector given
// to the encoder; appending works however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Vec4 PixelImage::At(int x, int y) const {
    ENGINE_ASSERT(x >= 0 && y >= 0 && x < width && y < height, "pixel outside the image");
    // Widening before the multiplication keeps large images from overflowing int. In an image 4
    // wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

std::optional<PixelImage> Screenshot::Capture() {
    const std::optional<glm::ivec2> size = gl::HasCurrentContext() ? gl::WindowFramebufferSize() : std::nullopt;
    if (!size) {
        Log::Error("render", "no screenshot: there is no OpenGL context with a window");
        return std::nullopt;
    }
    PixelImage image;
    image.width = size->x;
    image.height = size->y;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4u;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(image.height));
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    // Framebuffer 0 is the window's. The previous read binding is put back before the error check,
    // so the early return cannot leave it changed.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed tightly to match `bottomUp`: at an alignment of 8, rows 3 pixels wide
    // would take 16 bytes instead of 12 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    if (!gl::CheckErrors("reading the frame back")) return std::nullopt;
    // GL counts rows from the bottom; pictures start at the top.
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
    // The window may have no alpha channel; a screenshot is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool Screenshot::WritePng(const PixelImage& image, const std::filesystem::path& file) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u) {
        Log::Error("render", "screenshot " + file.string() + " not written: the picture is empty");
        return false;
    }
    // Encoding to memory first means a failed encode leaves an existing file at this path
    // untouched.
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("render", "screenshot " + file.string() + " not written: it could not be encoded");
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Stream errors stick, so this one test covers the open, the write and the flush in close.
    // Removing the partial file lets WriteNumbered use its number again.
    if (!out) {
        Log::Error("render", "screenshot " + file.string() + " could not be written");
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return false;
    }
    return true;
}

bool Screenshot::Write(const std::filesystem::path& file) {
    const std::optional<PixelImage> image = Capture();
    return image && WritePng(*image, file);
}

std::optional<std::filesystem::path> Screenshot::WriteNumbered(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("render", "no screenshot: " + folder.string() + " is not a folder");
        return std::nullopt;
    }
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%04d.png", n);
        const std::filesystem::path file = folder / name;
        // Gaps are filled: with 0001 and 0003 present, 0002 is used. A failed write ends the
        // search instead of trying the next number.
        if (std::filesystem::exists(file, ec)) continue;
        if (!Write(file)) return std::nullopt;
        return file;
    }
    Log::Error("render", "no screenshot: " + folder.string() + " already holds 9999 of them");
    return std::nullopt;
}

}  // namespace engine
