/*
 * Checks how a gamepad mapping file reaches SDL: what Load returns, what SDL then knows and what
 * the log says. Load gives the number of mappings added, 0 when the file is absent and -1 when the
 * path is refused. Files are written under the fixture's dataFolder by the test that needs them.
 */
#include "engine/input/GamepadDatabase.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/platform/OffscreenWindowFixture.h"

namespace {

using engine::GamepadDatabase;
using GamepadDatabaseTest = testsupport::OffscreenWindowFixture;

constexpr const char* kGuid = "03000000aabb00001234000099887766";

TEST_F(GamepadDatabaseTest, AddsThisPlatformsMappingsAndSkipsTheRest) {
    const std::filesystem::path file = dataFolder / "gamecontrollerdb.txt";
    // One usable mapping among a comment, another platform's pad and plain junk. The first two
    // lines end in CRLF and the last two in LF, so both endings are covered.
    std::ofstream(file) << "# a player's own pads\r\n"
                        << kGuid << ",Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:" << SDL_GetPlatform()
                        << ",\r\n"
                        << "03000000aabb00001234000011111111,Other OS Pad,a:b0,platform:Plan 9,\n"
                        << "not a mapping at all\n";
    EXPECT_EQ(GamepadDatabase::Load(file), 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_TRUE(engine::Log::Contains("1 gamepad mappings"));
}

TEST_F(GamepadDatabaseTest, AMissingFileIsNothingAndAnythingButARegularFileIsRefused) {
    EXPECT_EQ(GamepadDatabase::Load(dataFolder / "gamecontrollerdb.txt"), 0);
    const std::filesystem::path folder = dataFolder / "folder.txt";
    std::filesystem::create_directory(folder);
    const std::filesystem::path fifo = dataFolder / "fifo.txt";
    // Opening a FIFO for reading normally blocks until a writer appears, so a Load that did so
    // would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path link = dataFolder / "link.txt";
    std::ofstream(dataFolder / "real.txt") << kGuid << ",Linked,a:b0,\n";
    std::filesystem::create_symlink(dataFolder / "real.txt", link);
    const std::filesystem::path big = dataFolder / "big.txt";
    std::ofstream{big}.close();
    std::filesystem::resize_file(big, GamepadDatabase::kMaxBytes + 1);
    for (const auto& path : {folder, fifo, link, big}) {
        SCOPED_TRACE(path.filename().string());
        // Cleared on each pass so that the message found below comes from this path, not the one
        // before.
        engine::Log::Clear();
        EXPECT_EQ(GamepadDatabase::Load(path), -1);
        EXPECT_TRUE(engine::Log::Contains("not read"));
    }
}

}  // namespace
