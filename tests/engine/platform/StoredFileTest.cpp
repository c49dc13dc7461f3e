#include "engine/platform/StoredFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredFile;

class StoredFileTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testsupport::MakeTempFolder("pedicab-stored"); }
    void TearDown() override { fs::remove_all(folder); }

    static void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    fs::path folder;
};

TEST_F(StoredFileTest, ReadsOnlyRegularFilesWithinTheCap) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool missing;
        std::string error;  // part of the reason; empty when read
    };
    const Case cases[] = {
        {"a regular file", [](const fs::path& p) { Put(p, "hello"); }, false, ""},
        {"nothing there", [](const fs::path&) {}, true, ""},
        {"a file at the cap", [](const fs::path& p) { Put(p, std::string(64, 'x')); }, false, ""},
        {"a file over the cap", [](const fs::path& p) { Put(p, std::string(65, 'x')); }, false, "larger than 64"},
        {"a symbolic link to a good file",
         [&](const fs::path& p) {
             Put(folder / "real", "hello");
             fs::create_symlink(folder / "real", p);
         },
         false, "symbolic link"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false, "folder"},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false, "not a regular file"},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, "symbolic link"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / ("file" + std::to_string(n++));
        c.make(path);
        const engine::StoredFileRead read = StoredFile::Read(path, 64);
        EXPECT_EQ(read.missing, c.missing);
        if (c.error.empty()) {
            EXPECT_TRUE(read.error.empty()) << read.error;
        } else {
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
            EXPECT_TRUE(read.bytes.empty());
        }
        if (c.error.empty() && !c.missing) {
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), Contents(path));
        }
    }
}

TEST_F(StoredFileTest, WriteReplacesTheFileAndNeverWritesThroughALink) {
    const fs::path outside = folder / "outside";
    Put(outside, "keep me");
    const fs::path target = folder / "cache.json";
    fs::create_symlink(outside, target);

    std::string error;
    ASSERT_TRUE(StoredFile::Write(target, Bytes("new"), error)) << error;
    EXPECT_EQ(Contents(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Contents(target), "new");

    ASSERT_TRUE(StoredFile::Write(target, Bytes("newer"), error)) << error;
    EXPECT_EQ(Contents(target), "newer");
    // Nothing but the two files stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(StoredFileTest, FailedWriteLeavesTheOldFile) {
    const fs::path target = folder / "missing-folder" / "cache.json";
    std::string error;
    EXPECT_FALSE(StoredFile::Write(target, Bytes("x"), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(StoredFileTest, RemoveTakesTheLinkNotItsTarget) {
    const fs::path outside = folder / "outside";
    Put(outside, "keep me");
    fs::create_symlink(outside, folder / "icon.png");
    EXPECT_TRUE(StoredFile::Exists(folder / "icon.png"));
    EXPECT_TRUE(StoredFile::Remove(folder / "icon.png"));
    EXPECT_FALSE(StoredFile::Exists(folder / "icon.png"));
    EXPECT_EQ(Contents(outside), "keep me");
    EXPECT_TRUE(StoredFile::Remove(folder / "never-there"));
}

}  // namespace
