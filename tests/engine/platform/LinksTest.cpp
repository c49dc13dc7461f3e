/*
 * Checks which addresses may be handed to the desktop opener, what is logged when one is not
 * opened, and how a program is really started. The fixture puts a recording launcher in place of
 * the real one, so the address tests start no process. The spawn tests call SpawnDetached directly
 * and watch its effects from outside, through a file the program creates and through the process
 * table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Links.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using Argv = std::vector<std::string>;

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        // The launcher captures this fixture by pointer and is kept in shared state, so TearDown
        // has to replace it before the fixture is destroyed.
        engine::Links::SetLauncher([this](const Argv& argv) {
            launched.push_back(argv);
            return launcherStarts;
        });
    }
    void TearDown() override { engine::Links::SetLauncher({}); }

    std::vector<Argv> launched;
    // What the recording launcher returns; setting it to false imitates a program that could not
    // be started, while the call is still recorded.
    bool launcherStarts = true;
};

TEST_F(LinksTest, OnlyHttpsAndStoreAddressesReachTheLauncher) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.example.pedicab", true},
        {"market://details?id=com.example.pedicab", true},
        {"market://search?q=pub:Maker", true},
        {"https://example.com/caf%C3%A9", true},
        {"http://example.com/privacy", false},
        {"", false},
        {"https://", false},
        {"market://", false},
        {"-https://example.com", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\x1b[2J", false},
    };
    for (const Case& c : cases) {
        launched.clear();
        engine::Log::Clear();
        EXPECT_EQ(engine::Links::Open(c.url), c.opens) << c.url;
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u) << c.url;
            // The address must be a single argument of its own, passed on unchanged, with the
            // percent escapes left as they are.
            EXPECT_EQ(launched[0], (Argv{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_TRUE(engine::Log::Contains("links: refused to open")) << c.url;
        }
        const std::vector<engine::LogLine> lines = engine::Log::Snapshot();
        // An opened address logs one line as well, so the count holds for both outcomes.
        ASSERT_EQ(lines.size(), 1u) << "one line for " << c.url;
        for (char ch : lines[0].text)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << "a control byte logged for " << c.url;
    }
    EXPECT_FALSE(engine::Links::Open("https://example.com/\n--flag"));
    // The newline is logged as the four characters \x0a, so an address cannot start a log line of
    // its own.
    EXPECT_TRUE(engine::Log::Contains("refused to open \"https://example.com/\\x0a--flag\""));
}

TEST_F(LinksTest, AFailedStartOrNoLauncherIsReportedAndFalse) {
    launcherStarts = false;
    EXPECT_FALSE(engine::Links::Open("https://example.com/page"));
    // The launcher was asked once and not retried after it reported failure.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("links: could not open https://example.com/page"));

    engine::Links::SetLauncher({});
    engine::Log::Clear();
    EXPECT_FALSE(engine::Links::Open("https://example.com/page"));
    EXPECT_TRUE(engine::Log::Contains("links: not opened in this run (no launcher)"));
}

// This process's children, running or ended but not reaped.
std::vector<int> Children() {
    std::vector<int> children;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        // A process may end between being listed and being read, and many entries of /proc are not
        // processes at all, so an entry without a readable line is skipped.
        if (!in || !std::getline(in, line)) continue;
        // pid (name) state ppid ...; the name may hold spaces, so read after its last ')'.
        const std::size_t close = line.rfind(')');
        // Skips the parenthesis and the space after it. In "12 (a b) S 7" the last parenthesis is
        // at index 7, so reading starts at index 9 and gives "S" and then "7".
        if (close == std::string::npos || close + 2 >= line.size()) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        // The name is turned into a number only after the parent matches. Entries such as "self"
        // are not numeric, but they lead to this process, whose parent is not itself, so they
        // never get that far.
        if (ppid == parent) children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

TEST(LinksSpawnTest, StartsTheProgramWithItsArgumentsAsGivenAndReapsIt) {
    engine::Log::SetEcho(false);
    const std::filesystem::path folder = testsupport::MakeTempFolder("pedicab-links");
    // A space and a shell character stay inside one argument: there is no shell to split them.
    const std::filesystem::path made = folder / "a b;c";
    ASSERT_TRUE(engine::Links::SpawnDetached({"touch", made.string()}));
    // SpawnDetached may return before touch has done its work, so the file is polled for, up to
    // 500 times 10 milliseconds, or about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(made));
    // Had the argument been split at its space, touch would have created "a" here.
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));

    // An unreaped child stays listed as a zombie for good; a reaped one leaves the list.
    std::vector<int> children = Children();
    for (int i = 0; i < 500 && !children.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        children = Children();
    }
    EXPECT_TRUE(children.empty()) << children.size() << " children were left unreaped";
    std::filesystem::remove_all(folder);
}

TEST(LinksSpawnTest, AProgramThatIsNotThereIsAnErrorLine) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    EXPECT_FALSE(engine::Links::SpawnDetached({"pedicab-no-such-opener"}));
    EXPECT_TRUE(engine::Log::Contains("links: cannot start pedicab-no-such-opener"));
    // An empty argument list names no program to start and must be turned down as well.
    EXPECT_FALSE(engine::Links::SpawnDetached({}));
}

}  // namespace
