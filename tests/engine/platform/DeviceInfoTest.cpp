/*
 * Checks the facts reported about the device: model, memory and network reachability. A settings
 * file can stand in for the machine's own values, and the tests load good, partial and broken ones
 * to see which values show through. Those overrides outlive a single call, so the fixture clears
 * them before and after each test. Reachability is also tested as a pure function over routing
 * table text, which needs neither a file nor a network.
 */
#include "engine/platform/DeviceInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        DeviceInfo::ClearOverrides();
        folder = testsupport::MakeTempFolder("pedicab-device");
    }
    void TearDown() override {
        DeviceInfo::ClearOverrides();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    bool Load(const std::string& text) {
        // Truncating makes each call replace the previous settings text, so one test can load
        // several files in turn under the same name.
        std::ofstream(folder / DeviceInfo::kSettingsFile, std::ios::trunc) << text;
        return DeviceInfo::LoadSettingsFile(folder / DeviceInfo::kSettingsFile);
    }
    static int ErrorLines() {
        int n = 0;
        for (const LogLine& line : Log::Snapshot()) n += line.level == LogLevel::Error ? 1 : 0;
        return n;
    }

    fs::path folder;
};

TEST_F(DeviceInfoTest, TheMachineIsReadWhenNothingStandsInForIt) {
    const DeviceFacts machine = DeviceInfo::Machine();
    EXPECT_FALSE(machine.model.empty());
    EXPECT_GT(machine.systemMemoryMb, 0);
    EXPECT_EQ(DeviceInfo::ModelName(), machine.model);
    EXPECT_EQ(DeviceInfo::SystemMemoryMegabytes(), machine.systemMemoryMb);
}

TEST_F(DeviceInfoTest, TheSettingsFileStandsInForAPhone) {
    ASSERT_TRUE(Load(R"({"model": "HUAWEI P30", "memoryMb": 1024, "reachability": "none"})"));
    EXPECT_EQ(DeviceInfo::ModelName(), "HUAWEI P30");
    EXPECT_EQ(DeviceInfo::SystemMemoryMegabytes(), 1024);
    EXPECT_EQ(DeviceInfo::Reachability(), NetworkReachability::NotReachable);
    // This file names only the reachability. Loading it must drop the model and memory set by the
    // load above, not merge with them.
    ASSERT_TRUE(Load(R"({"reachability": "carrier"})"));
    EXPECT_EQ(DeviceInfo::Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // What the file leaves out is the machine's again.
    EXPECT_EQ(DeviceInfo::ModelName(), DeviceInfo::Machine().model);
    EXPECT_EQ(DeviceInfo::SystemMemoryMegabytes(), DeviceInfo::Machine().systemMemoryMb);
}

TEST_F(DeviceInfoTest, AMissingOrBadFileLeavesTheMachinesFactsWithOneLine) {
    const std::string machineModel = DeviceInfo::Machine().model;
    // Each text breaks one rule: malformed JSON, a number that is too large, negative, zero or
    // fractional, a value of the wrong type, a NUL inside the model, an unknown reachability word,
    // or a top level that is not an object.
    const char* bad[] = {
        "{ model: HUAWEI",
        R"({"memoryMb": 1e300})",
        R"({"memoryMb": -5})",
        R"({"memoryMb": 0})",
        R"({"memoryMb": 1048577})",
        R"({"memoryMb": 2048.5})",
        R"({"model": 8})",
        R"({"model": "HUAWEI\u0000P30"})",
        R"({"reachability": "wifi"})",
        R"(["HUAWEI P30"])",
    };
    for (const char* text : bad) {
        // A good file goes in first so that values surviving from it would be noticed: after the
        // bad load, neither "HONOR 8X" nor 512 may remain.
        ASSERT_TRUE(Load(R"({"model": "HONOR 8X", "memoryMb": 512})"));
        // Clearing here makes the count below cover the bad load alone.
        Log::Clear();
        EXPECT_FALSE(Load(text)) << text;
        EXPECT_EQ(ErrorLines(), 1) << text;
        EXPECT_EQ(DeviceInfo::ModelName(), machineModel) << text;
        EXPECT_NE(DeviceInfo::SystemMemoryMegabytes(), 512) << text;
    }
    ASSERT_TRUE(Load(R"({"model": "HONOR 8X"})"));
    fs::remove(folder / DeviceInfo::kSettingsFile);
    // A file that has gone missing must also clear the model loaded just before, not keep it.
    EXPECT_FALSE(DeviceInfo::LoadSettingsFile(folder / DeviceInfo::kSettingsFile));
    EXPECT_EQ(DeviceInfo::ModelName(), machineModel);
}

TEST(DeviceReachabilityTest, ADefaultRouteThatIsUpReachesOut) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    struct Case {
        const char* routes;
        NetworkReachability expected;
    };
    // Destination and flags are hexadecimal, and in the flags bit 1 means up and bit 2 means
    // gateway. So 0003 on the all-zero destination counts, while 0002 is a default route that is
    // down, and 0000A8C0 is just a local subnet. The lo row does not count although it is up. With
    // both wwan0 and wlan0 usable, the local network wins even though it is listed second, and
    // flags that do not parse as hex make the row useless.
    const Case cases[] = {
        {"", NetworkReachability::NotReachable},
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
        {"eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", NetworkReachability::NotReachable},
        {"eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
        {"eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n", NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wwan0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"wwan0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\nwlan0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"eth0\t00000000\t0100A8C0\tzz\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInfo::ReachabilityFromRoutes(header + c.routes), c.expected) << c.routes;
}

}  // namespace
}  // namespace engine
