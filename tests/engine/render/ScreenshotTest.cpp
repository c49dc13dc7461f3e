/*
 * Writes drawn frames to disk and checks the files, their numbering and the failures. A small
 * reader here looks at just enough of a PNG to confirm its signature, chunk names and size, so the
 * check does not lean on the engine's own decoder. The tests run a frame first, so that there is
 * something to capture.
 */
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Log;
using engine::Screenshot;

struct PngHeader {
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The signature and the image header chunk, as a PNG reader checks them first.
PngHeader ReadPngHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngHeader header;
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: length 4, name 4, data 13 and
    // checksum 4. Testing the size first keeps the fixed offsets below within the file.
    if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return header;
    if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") return header;
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    };
    // IEND carries no data, so it is 12 bytes long and its name sits 8 to 4 bytes before the end.
    // A file that was cut short fails here even if its header is whole.
    header.valid = std::string(bytes.end() - 8, bytes.end() - 4) == "IEND";
    header.width = word(16);
    header.height = word(20);
    return header;
}

class ScreenshotTest : public RenderFixture {};

TEST_F(ScreenshotTest, TheFrameIsWrittenAsAPngOfTheWindowsSize) {
    // Differs from the fixture's default 320x180, so a size left over from the first window would
    // show.
    Open(200, 120);
    MakeCamera(Vec3(0.0f), Vec3(0.0f));
    Frames(1);
    const std::filesystem::path file = dataFolder / "frame.png";
    ASSERT_TRUE(Screenshot::Write(file));
    const PngHeader header = ReadPngHeader(file);
    EXPECT_TRUE(header.valid);
    EXPECT_EQ(header.width, 200u);
    EXPECT_EQ(header.height, 120u);

    // Numbering starts at 1 although frame.png is already in the folder.
    const std::optional<std::filesystem::path> first = Screenshot::WriteNumbered(dataFolder);
    const std::optional<std::filesystem::path> second = Screenshot::WriteNumbered(dataFolder);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "screenshot-0001.png");
    EXPECT_EQ(second->filename(), "screenshot-0002.png");
    EXPECT_TRUE(ReadPngHeader(*second).valid);
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenGivesFalseAndOneLine) {
    Frames(1);
    Log::Clear();
    // Missing folders are not created on the way; the write simply fails.
    EXPECT_FALSE(Screenshot::Write(dataFolder / "no such folder" / "frame.png"));
    EXPECT_EQ(Screenshot::WriteNumbered(dataFolder / "missing"), std::nullopt);
    EXPECT_FALSE(Screenshot::WritePng(engine::PixelImage{}, dataFolder / "empty.png"));
    EXPECT_EQ(Log::Snapshot().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "empty.png"));
}

}  // namespace
}  // namespace rendertest
