/*
 * Checks how the data folder's path is chosen from an override and two environment variables, and
 * how that folder is created on disk. The choice is tested as a table of inputs, with the
 * environment swapped for each row and put back afterwards. Creation is tested inside a fresh
 * temporary folder, and failures are counted through the process-wide log, which therefore has to
 * be cleared before each count.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* envName, const std::optional<std::string>& value) : name(envName) {
        // The old value is copied into a string before Apply runs, since setenv or unsetenv may
        // invalidate the pointer getenv returned. If the variable was unset, previous stays empty
        // and the destructor unsets it again.
        if (const char* old = std::getenv(name)) previous = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    // Held as a bare pointer and used again in the destructor, so the name must outlive this
    // object; the string literals passed here do.
    const char* name;
    std::optional<std::string> previous;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        std::string pattern = (fs::temp_directory_path() / "pedicab-datafolder-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer, and pattern holds the real folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static int ErrorCount() {
        int count = 0;
        for (const LogLine& line : Log::Snapshot()) count += line.level == LogLevel::Error ? 1 : 0;
        return count;
    }

    fs::path folder;
};

TEST_F(DataFolderTest, ResolvePrefersOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<fs::path> overridePath;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An empty string or path counts the same as an absent one at every step. With no override, an
    // empty XDG value and HOME set to /home/ana, the result is /home/ana/.local/share/pedicab;
    // with HOME empty too, it falls back to ./pedicab-data.
    const std::vector<Case> cases = {
        {"override wins", fs::path("/srv/saves"), "/xdg", "/home/ana", "/srv/saves"},
        {"empty override counts as none", fs::path(), "/xdg", "/home/ana", "/xdg/pedicab"},
        {"xdg data home", std::nullopt, "/xdg", "/home/ana", "/xdg/pedicab"},
        {"empty xdg counts as unset", std::nullopt, "", "/home/ana", "/home/ana/.local/share/pedicab"},
        {"unset xdg", std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/pedicab"},
        {"no xdg and no home", std::nullopt, std::nullopt, std::nullopt, "./pedicab-data"},
        {"empty xdg and empty home", std::nullopt, "", "", "./pedicab-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.overridePath), c.expected);
    }
}

TEST_F(DataFolderTest, EnsureCreatesNestedFoldersAndAcceptsExistingOnes) {
    const fs::path nested = folder / "a" / "b" / "pedicab";
    EXPECT_TRUE(DataFolder::Ensure(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // The second call finds the folder already there, which must count as success and log no
    // error.
    EXPECT_TRUE(DataFolder::Ensure(nested));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DataFolderTest, EnsureFailsWithOneErrorLineWhenAFileIsInTheWay) {
    const fs::path blocker = folder / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    // The first target is the file itself, the second a folder that would have to lie beneath it;
    // both must fail in the same way.
    const std::vector<fs::path> impossible = {blocker, blocker / "pedicab"};
    for (const fs::path& target : impossible) {
        SCOPED_TRACE(target.string());
        Log::Clear();
        EXPECT_FALSE(DataFolder::Ensure(target));
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Log::Contains(target.string()));
    }
}

}  // namespace
}  // namespace engine
