/*
 * Checks bounded reading, opening for append and fresh creation of files, run against real entries
 * in a temporary folder: plain files, symbolic links, FIFOs and folders. Each test lays out its
 * entries first, makes the call, then reads files back to see what reached the disk. Calls that
 * meet a FIFO run inside FinishesWithoutBlocking, so a blocking open shows up as a failed
 * assertion. Refusals are judged by their exact status or error text as well as by the failure
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/DataFile.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::FileLinks;
using engine::FileRead;

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testsupport::MakeTempFolder("pedicab-datafile"); }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    fs::path folder;
};

TEST_F(DataFileTest, ReadsOnlyRegularFilesWithinTheCap) {
    Write(folder / "ten", "0123456789");
    fs::create_symlink(folder / "ten", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    struct Case {
        fs::path path;
        std::size_t cap;
        FileLinks links;
        FileRead::Status status;
        const char* reason;
    };
    // The cap is inclusive: "ten" holds 10 bytes, so cap 10 reads it whole and cap 9 refuses it.
    // The same link is refused or read depending only on the links argument. A path below a plain
    // file counts as missing, just like a name that is not there.
    const Case cases[] = {
        {folder / "ten", 10, FileLinks::Refuse, FileRead::Status::Good, ""},
        {folder / "ten", 9, FileLinks::Refuse, FileRead::Status::TooLarge, "it is 10 bytes, more than the 9 allowed"},
        {folder / "link", 10, FileLinks::Refuse, FileRead::Status::Refused, "it is a symbolic link"},
        {folder / "link", 10, FileLinks::Follow, FileRead::Status::Good, ""},
        {folder / "fifo", 10, FileLinks::Refuse, FileRead::Status::Refused, "it is not a regular file"},
        {folder, 10, FileLinks::Refuse, FileRead::Status::Refused, "it is not a regular file"},
        {"/dev/zero", 10, FileLinks::Follow, FileRead::Status::Refused, "it is not a regular file"},
        {folder / "absent", 10, FileLinks::Refuse, FileRead::Status::Missing, "there is no such file"},
        {folder / "ten" / "below", 10, FileLinks::Refuse, FileRead::Status::Missing, "there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string() + " cap " + std::to_string(c.cap));
        FileRead read;
        // A plain open of a FIFO for reading waits until a writer appears, and this FIFO has none,
        // so the read has to settle the file's type without waiting.
        ASSERT_TRUE(testsupport::FinishesWithoutBlocking([&] { read = engine::ReadBoundedFile(c.path, c.cap, c.links); },
                                                         folder / "fifo"));
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.reason, c.reason);
        // A failed read must leave no bytes behind; for the cap of 9 that rules out handing back
        // the first nine.
        EXPECT_EQ(read.bytes, c.status == FileRead::Status::Good ? "0123456789" : "");
    }
}

TEST_F(DataFileTest, AppendsOnlyToRegularFilesReachedThroughNoLink) {
    Write(folder / "target", "kept");
    fs::create_symlink(folder / "target", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    fs::create_directories(folder / "dir");
    struct Case {
        const char* name;
        const char* error;
    };
    for (const Case& c : {Case{"link", "it is a symbolic link"}, Case{"fifo", "it is not a regular file"},
                          Case{"dir", "it is not a regular file"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Starts at 0, not -1, so the check below passes only if the call itself stored the
        // failure value.
        int fd = 0;
        ASSERT_TRUE(testsupport::FinishesWithoutBlocking([&] { fd = engine::OpenForAppend(folder / c.name, error); },
                                                         folder / "fifo"));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    const int fd = engine::OpenForAppend(folder / "new.log", error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_TRUE(engine::WriteAll(fd, "one\n", error));
    ::close(fd);
    // Opening the same name again must keep what is there: "one\n" from the first descriptor and
    // "two\n" from this one add up to "one\ntwo\n". Truncating on open would leave only the second
    // line.
    const int again = engine::OpenForAppend(folder / "new.log", error);
    ASSERT_GE(again, 0) << error;
    EXPECT_TRUE(engine::WriteAll(again, "two\n", error));
    ::close(again);
    EXPECT_EQ(engine::ReadBoundedFile(folder / "new.log", 100).bytes, "one\ntwo\n");
    EXPECT_EQ(engine::ReadBoundedFile(folder / "target", 100).bytes, "kept");
}

TEST_F(DataFileTest, CreatingAfreshReplacesWhatIsThereAndWritesThroughNoLink) {
    Write(folder / "target", "kept");
    fs::create_symlink(folder / "target", folder / "link.tmp");
    ASSERT_EQ(::mkfifo((folder / "fifo.tmp").c_str(), 0644), 0);
    // This text is longer than "fresh", so overwriting it in place without dropping the old
    // content would leave a tail that the read below would catch.
    Write(folder / "stale.tmp", "an old temporary, longer than the new one");
    for (const char* name : {"link.tmp", "fifo.tmp", "stale.tmp", "new.tmp"}) {
        SCOPED_TRACE(name);
        std::string error;
        int fd = -1;
        ASSERT_TRUE(testsupport::FinishesWithoutBlocking([&] { fd = engine::CreateFresh(folder / name, error); },
                                                         folder / name));
        ASSERT_GE(fd, 0) << error;
        EXPECT_TRUE(engine::WriteAll(fd, "fresh", error));
        ::close(fd);
        EXPECT_EQ(engine::ReadBoundedFile(folder / name, 100).bytes, "fresh");
    }
    // Writing through link.tmp would have changed this file, so its old text shows that the link
    // itself was replaced.
    EXPECT_EQ(engine::ReadBoundedFile(folder / "target", 100).bytes, "kept");
    // A folder in the way is reported, not removed.
    fs::create_directories(folder / "dir.tmp");
    std::string error;
    EXPECT_EQ(engine::CreateFresh(folder / "dir.tmp", error), -1);
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "dir.tmp"));
}

}  // namespace
