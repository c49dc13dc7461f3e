// Bytes from outside that must not hurt: links and FIFOs planted in the data folder, things
// that are not scripts given as scripts, and stored counters at the ends of their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"
#include "packages/analytics/Analytics.h"
#include "tests/game/ride/RideConditionScene.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a deleted target also fails the comparison
// with kPrecious.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Error lines that do not hold `fragment`; every error line when it is empty.
int ErrorLinesWithout(std::string_view fragment) {
    // The empty fragment needs its own test: find would match it in every line and the count would
    // be zero.
    int n = 0;
    for (const engine::LogLine& line : engine::Log::Snapshot())
        if (line.level == engine::LogLevel::Error && (fragment.empty() || line.text.find(fragment) == std::string::npos))
            ++n;
    return n;
}

// Looks at error lines only; the same words at another level do not count.
bool Logged(std::string_view fragment) {
    for (const engine::LogLine& line : engine::Log::Snapshot())
        if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

class HostileInputTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so it is emptied here to keep earlier tests' errors
    // out of the counts.
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        root = testsupport::MakeTempFolder("pedicab-hostile");
        data = root / "data";
        fs::create_directories(data);
        // Lies beside the data folder, not in it, so emptying that folder between cases leaves
        // this file alone.
        outside = root / "outside.txt";
        std::ofstream(outside) << kPrecious;
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static constexpr const char* kPrecious = "a file elsewhere on the disk";
    fs::path root;
    fs::path data;
    fs::path outside;
};

enum class Plant { Link, Fifo };

// Each case plants one link or FIFO under a name the runtime uses, saves twice, closes and opens
// again. Three things must hold: the file outside is unchanged, the last stored value is read
// back, and the log holds either the expected error or none.
TEST_F(HostileInputTest, LinksAndFifosInTheDataFolderAreRefusedAndLoseNothing) {
    struct Case {
        const char* file;
        Plant plant;
        const char* line;  // a fragment of the one error it gives; null: replaced without a word
    };
    const Case cases[] = {
        {"prefs.dat", Plant::Link, "is damaged (cannot read: it is a symbolic link)"},
        {"prefs.dat", Plant::Fifo, "is damaged (cannot read: it is not a regular file)"},
        {"prefs.dat.bak", Plant::Link, "prefs.dat.bak is damaged (cannot read: it is a symbolic link)"},
        {"prefs.dat.bak", Plant::Fifo, "prefs.dat.bak is damaged (cannot read: it is not a regular file)"},
        // A stale temporary is what a killed run leaves: it is replaced, never written through.
        {"prefs.dat.tmp", Plant::Link, nullptr},
        {"prefs.dat.tmp", Plant::Fifo, nullptr},
        {"prefs.dat.bak.tmp", Plant::Link, nullptr},
        {"pedicab.log", Plant::Link, "pedicab.log (it is a symbolic link)"},
        {"pedicab.log", Plant::Fifo, "pedicab.log (it is not a regular file)"},
        {"analytics.jsonl", Plant::Link, "analytics.jsonl\" (it is a symbolic link)"},
        {"analytics.jsonl", Plant::Fifo, "analytics.jsonl\" (it is not a regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.plant == Plant::Link ? " as a link" : " as a FIFO"));
        std::error_code ec;
        // remove_all deletes a link itself and does not follow it, so the file outside survives
        // the clean-up.
        for (const auto& entry : fs::directory_iterator(data)) fs::remove_all(entry.path(), ec);
        engine::Log::Clear();
        const fs::path planted = data / c.file;
        if (c.plant == Plant::Link) fs::create_symlink(outside, planted);
        else ASSERT_EQ(::mkfifo(planted.c_str(), 0644), 0);

        // Tells the outcomes apart: 43 is the second save, 42 would mean only the first one
        // lasted, and -1 that nothing was read back.
        int coinsAfterRestart = -1;
        // Opening a FIFO with nobody at the other end can wait forever, so the work runs under a
        // guard that reports whether it finished. The guard is given the FIFO's path, or an empty
        // path for a link.
        const bool finished = testsupport::FinishesWithoutBlocking(
            [&] {
                {
                    // The inner scope destroys this runtime before the second one opens the same
                    // folder, so the value read back comes from disk.
                    engine::Runtime runtime({.dataFolder = data});
                    packages::analytics::Analytics::Initialize();
                    engine::Log::Info("test", "a line for the log");
                    runtime.Prefs().SetInt("Coins", 42);
                    runtime.Prefs().Save();
                    // A second save goes through the backup as well.
                    runtime.Prefs().SetInt("Coins", 43);
                    runtime.Prefs().Save();
                }
                engine::Runtime again({.dataFolder = data});
                coinsAfterRestart = again.Prefs().GetInt("Coins", -1);
            },
            c.plant == Plant::Fifo ? planted : fs::path());
        ASSERT_TRUE(finished) << "blocked on the FIFO";

        EXPECT_EQ(ReadText(outside), kPrecious) << "written through the link";
        EXPECT_EQ(coinsAfterRestart, 43) << "what was stored did not survive";
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << "no error line saying " << c.line;
            // Other errors are allowed only if they name the planted file.
            EXPECT_EQ(ErrorLinesWithout(c.file), 0) << "an error line about something else";
        } else {
            EXPECT_EQ(ErrorLinesWithout(""), 0) << "a stale temporary is no error";
        }
    }
}

TEST_F(HostileInputTest, WhatIsNotAScriptIsRefusedWithALine) {
    const fs::path fifo = root / "script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path huge = root / "huge.script";
    {
        // Sparse: two megabytes on the books, nothing on the disk.
        std::ofstream(huge) << "wait 1\n";
        // 2 * 1024 * 1024 is the 2097152 in the expected message, twice the 1048576 allowed.
        fs::resize_file(huge, 2 * 1024 * 1024);
    }
    struct Case {
        fs::path script;
        const char* reason;
    };
    // A directory, a FIFO, an endless device, an oversized file and a missing one. Reading
    // /dev/zero to its end would never finish, so it has to be refused by its kind.
    const Case cases[] = {
        {root, "it is not a regular file"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {huge, "it is 2097152 bytes, more than the 1048576 allowed"},
        {root / "absent.script", "there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.string());
        std::ostringstream out;
        std::ostringstream err;
        int status = -1;
        const bool finished = testsupport::FinishesWithoutBlocking(
            [&] {
                engine::Runtime runtime({.dataFolder = data});
                app::ScriptRunner runner(runtime, 1.0f / 60.0f, out, err);
                status = runner.RunFile(c.script);
            },
            c.script == fifo ? fifo : fs::path());
        ASSERT_TRUE(finished) << "blocked on the script";
        // The runner reports a script it cannot read by returning status 2, with the reason on the
        // error stream.
        EXPECT_EQ(status, 2);
        const std::string said = err.str();
        EXPECT_NE(said.find("cannot read the script"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // Exactly one line break: the message is a single, finished line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// A day is 86400 s, or 5184000 frames at 60 a second, so 86401 and 5184001 lie just past the
// limit. The huge values would not fit an int once converted to frames or would sit at its very
// end. The two short waits show that ordinary lines still run.
TEST_F(HostileInputTest, ScriptWaitsBeyondADayAreErrorsNotWrapArounds) {
    engine::Runtime runtime({.dataFolder = data});
    std::ostringstream out;
    std::ostringstream err;
    app::ScriptRunner runner(runtime, 1.0f / 60.0f, out, err);
    struct Case {
        const char* line;
        int status;
    };
    const Case cases[] = {
        {"wait 1e300", 2}, {"wait 86401", 2}, {"wait -1", 2}, {"frames 2147483647", 2}, {"frames 5184001", 2},
        {"wait until expect scene == Nowhere timeout 1e12", 2}, {"autopilot deliveries 1 timeout 1e12", 2},
        {"frames 3", 0}, {"wait 0.05", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied so that a failure prints this case's message alone.
        err.str("");
        // A refused line must be rejected before it runs any frame, so the counter has to stand
        // still.
        const std::uint64_t frameBefore = runtime.clock.frameCount;
        EXPECT_EQ(runner.Run({c.line}, "case"), c.status) << err.str();
        if (c.status != 0) {
            EXPECT_EQ(runtime.clock.frameCount, frameBefore) << "frames ran for a refused line";
        }
    }
}

// One row of the table: the stored key, its value beforehand, the action, and the value expected
// afterwards. The action is a plain function pointer, so a lambda used for it cannot capture; it
// gets what it needs through its two parameters.
struct CounterCase {
    const char* name;
    const char* key;
    int start;
    bool withDatabase;  // the coin balance goes through the database when there is one
    void (*act)(ridetest::ConditionFixture& fixture, game::GamePlayScript& ride);
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CounterCase& c, std::ostream* out) { *out << c.name; }

// The using declaration makes RunSeconds public here, so that a lambda in the table, which is no
// member, can call it.
class StoredCounterLimitsTest : public ridetest::ConditionFixture, public ::testing::WithParamInterface<CounterCase> {
public:
    using ConditionFixture::RunSeconds;
};

// The fare of 9 is more than the 5 of room that the Coins rows leave below INT_MAX, so a plain
// addition would overflow.
void Deliver(ridetest::ConditionFixture&, game::GamePlayScript& ride) {
    game::GamePlayScript::TotalDistanceFromFinalPoint = 120;
    ride.AddFair(9);
    ride.LevelComplete();
}

// Rows start at or near an end of the int range and expect the counter to stop there. The two that
// subtract 100 from INT_MIN + 5 differ: MinusCoins must leave 0, while DatabaseManager's
// SubtractCoins must stop at INT_MIN. The delivery into a full balance appears with and without
// the database, as the coins take a different path in each.
const CounterCase kCounterCases[] = {
    {"DeliveryIntoAFullBalance", "Coins", INT_MAX - 5, true, Deliver, INT_MAX},
    {"DeliveryIntoAFullBalanceWithoutTheDatabase", "Coins", INT_MAX - 5, false, Deliver, INT_MAX},
    {"DeliveryXp", "Total_XP", INT_MAX - 5, true, Deliver, INT_MAX},
    {"DeliveryEarnings", "GameEarnings", INT_MAX - 5, true, Deliver, INT_MAX},
    {"DeliveryCounted", "CustomerDrop", INT_MAX, true, Deliver, INT_MAX},
    {"RewardVideo", "Coins", INT_MAX - 5, true, [](auto&, game::GamePlayScript& r) {
         r.AddFair(9);
         r.DoubleReward();
     }, INT_MAX},
    {"XpAdded", "Total_XP", INT_MAX - 5, true, [](auto&, game::GamePlayScript& r) { r.AddXP(100); }, INT_MAX},
    {"PenaltyOnABalanceAtTheBottom", "Coins", INT_MIN + 5, true,
     [](auto&, game::GamePlayScript& r) { r.MinusCoins(100); }, 0},
    {"DatabaseAdd", "Coins", INT_MAX, true,
     [](auto&, game::GamePlayScript&) { game::DatabaseManager::instance->AddCoins(INT_MAX); }, INT_MAX},
    {"DatabaseSubtract", "Coins", INT_MIN + 5, true,
     [](auto&, game::GamePlayScript&) { game::DatabaseManager::instance->SubtractCoins(100); }, INT_MIN},
    {"PlayTime", "GameTime", INT_MAX - 1, true,
     [](ridetest::ConditionFixture& f, game::GamePlayScript& r) {
         // The cast is valid because the test below passes itself as the fixture, and it is of
         // this class.
         static_cast<StoredCounterLimitsTest&>(f).RunSeconds(3.0f);
         r.CalculateGameTime();
     },
     INT_MAX},
};

TEST_P(StoredCounterLimitsTest, StopsAtTheEndOfTheIntRange) {
    const CounterCase& c = GetParam();
    StartCareerRide(0);
    if (c.withDatabase) engine::SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
    // Stored after the ride and the database are set up, so nothing written during setup can
    // replace the start value.
    Store().SetInt(c.key, c.start);
    c.act(*this, Ride());
    EXPECT_EQ(Store().GetInt(c.key, 0), c.expected);
    // The database object has a balance of its own, which must agree with the stored one.
    if (std::string_view(c.key) == "Coins" && game::DatabaseManager::instance) {
        EXPECT_EQ(game::DatabaseManager::instance->coins, c.expected);
    }
}

// Row names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Counters, StoredCounterLimitsTest, ::testing::ValuesIn(kCounterCases),
                         [](const ::testing::TestParamInfo<CounterCase>& param) { return std::string(param.param.name); });

}  // namespace
