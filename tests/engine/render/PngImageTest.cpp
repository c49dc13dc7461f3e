/*
 * Checks the PNG decoder against files made by the engine's own encoder, so no sample images need
 * to be stored. Two-colour pictures go to a temporary folder and come back as bytes; one test
 * decodes them and probes pixels, the other damages, relabels or limits them in a table and
 * expects a refusal with a message. The byte offsets used here rest on PNG's fixed layout:
 * signature, then the IHDR chunk, then the data.
 */
#include "engine/render/PngImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/Screenshot.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

// A PNG of `width` x `height` made with the engine's own encoder: red left half, blue right.
std::vector<std::uint8_t> MakePng(int width, int height) {
    engine::PixelImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The halves use integer division, so an odd width gives blue the extra column: 1025
            // is 512 red and 513 blue.
            const bool left = x < width / 2;
            image.rgba.insert(image.rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
        }
    const fs::path folder = testsupport::MakeTempFolder("pedicab-png");
    EXPECT_TRUE(engine::Screenshot::WritePng(image, folder / "a.png"));
    std::ifstream in(folder / "a.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove_all(folder);
    return bytes;
}

// The header's width (bytes 16..19, big-endian) changed; stb reads no checksum.
std::vector<std::uint8_t> ClaimingWidth(std::vector<std::uint8_t> png, std::uint32_t width) {
    // The highest byte goes first: i = 0 shifts by 24 and i = 3 by 0, so 60000 (0xEA60) is stored
    // as 00 00 EA 60.
    for (int i = 0; i < 4; ++i) png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    return png;
}

TEST(PngImageTest, DecodesAPngTopRowFirst) {
    const engine::PngDecode decoded = engine::DecodePng(MakePng(8, 4));
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width, 8);
    EXPECT_EQ(decoded.image->height, 4);
    ASSERT_EQ(decoded.image->rgba.size(), 8u * 4u * 4u);
    EXPECT_EQ(decoded.image->rgba[0], 255);       // red on the left
    // Byte 30 is the blue channel of pixel 7, the last one of the top row.
    EXPECT_EQ(decoded.image->rgba[7 * 4 + 2], 255);  // blue on the right
}

TEST(PngImageTest, RefusesWhatIsNotASmallSoundPng) {
    const std::vector<std::uint8_t> good = MakePng(16, 16);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> corrupted = good;
    // Signature and IHDR take the first 33 bytes and the IEND chunk the last 12. Both stay intact,
    // so the header still claims 16x16 and the refusal has to come from the damaged part between
    // them.
    for (std::size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] ^= 0x5a;
    // A GIF, which stb_image could decode if its other formats were built in.
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        engine::PngLimits limits;
        std::string error;
    };
    // Cases with {} as limits run under the default PngLimits. The last one lowers maxBytes to 10,
    // so the undamaged picture is refused for its size alone.
    const Case cases[] = {
        {"empty", {}, {}, "not a PNG"},
        {"a GIF", {gif.begin(), gif.end()}, {}, "not a PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, {}, "not a PNG"},
        {"truncated", truncated, {}, "broken"},
        {"corrupted data", corrupted, {}, "broken"},
        {"wider than the cap", MakePng(1025, 2), {}, "1025x2"},
        {"a header claiming a huge picture", ClaimingWidth(good, 60000), {}, "60000x16"},
        {"a header claiming no width", ClaimingWidth(good, 0), {}, ""},
        {"more bytes than the cap", good, {.maxBytes = 10}, "larger than 10 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::PngDecode decoded = engine::DecodePng(c.bytes, c.limits);
        EXPECT_FALSE(decoded.image);
        EXPECT_FALSE(decoded.error.empty());
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
    }
}

}  // namespace
