/*
 * Checks a key-value store that holds ints, floats and texts in memory and writes them to a file
 * with a backup beside it. The fixture gives a test its own temporary folder and a cleared log;
 * most checks then open a second store on the same path, so what it returns must have come from
 * disk. Helpers read and overwrite the raw bytes to imitate damage, and the log is filtered to
 * count what the store reported, so it has to be cleared before the store under test is opened. A
 * one-hour delay keeps the background flusher out of the way, while the flusher's own tests drive
 * it with a hand-moved clock or a one-millisecond delay.
 */
#include "engine/platform/PreferenceFile.h"
#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Value = std::variant<int, float, std::string>;

// Long enough that only Save() and the destructor write in the tests that use it.
constexpr auto kNoFlush = std::chrono::hours(1);

// Binary mode keeps line ends and NUL bytes as they are. A file that can't be opened gives an
// empty string, the same result as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream closes on return, so a store opened next sees all the
// bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sees what was logged since the last Log::Clear(), by any store in the process, so tests clear
// the log after their setup and before the step whose errors they count.
std::vector<LogLine> PrefsErrors() {
    std::vector<LogLine> errors;
    for (const LogLine& line : Log::Snapshot()) {
        if (line.level == LogLevel::Error && line.category == "prefs") errors.push_back(line);
    }
    return errors;
}

// The alternative held by the variant picks the setter, and so the type the store records:
// Value(1) goes to SetInt, Value(1.0f) to SetFloat.
void Put(PreferenceStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
}

// Polls `done` until it holds or a generous deadline passes; no claim about speed.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;  // generous: a loaded machine can hold up fsync for seconds
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    // One last look, because the condition may have come true during the final sleep.
    return done();
}

// A clock the test moves by hand, read by the store's flusher on its own thread.
class HandClock {
public:
    // The returned function keeps a pointer to this clock, so the clock must outlive the store
    // that uses it. Tests declare the clock first, which makes it the last of the two to be
    // destroyed.
    PreferenceStore::TimeSource Source() {
        return [this] { return start_ + std::chrono::milliseconds(elapsedMs_.load()); };
    }
    void Advance(std::chrono::milliseconds by) { elapsedMs_ += by.count(); }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Atomic because the test thread adds to it while the flusher reads it. The start point is
    // const and needs no such care.
    std::atomic<std::int64_t> elapsedMs_{0};
};

// Opens a second store on the path, so it sees only what has reached the disk and not what another
// open store still holds in memory. -1 means that the key is absent or holds text, so callers
// compare with other numbers.
int StoredInt(const fs::path& file, const std::string& key) {
    PreferenceStore reader(file, kNoFlush);
    return reader.GetInt(key, -1);
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // mkdtemp writes the unique name over the X characters in place, so it needs this writable
        // string, which afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "pedicab-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.dat";
    }

    void TearDown() override {
        // With an error code remove_all reports failure through it, so a folder that can't be
        // removed doesn't throw out of the teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Main file with Coins=250, backup with Coins=100 (the previous good copy).
    void WriteTwoGenerations(const fs::path& target) {
        PreferenceStore store(target, kNoFlush);
        store.SetInt("Coins", 100);
        store.SetString("Name", "first");
        store.Save();
        store.SetInt("Coins", 250);
        // This second save turns the file with 100 into the backup. Nothing is pending afterwards,
        // so closing the store must not write again: a third write would push 100 out of the
        // backup, and the recovery tests rely on it.
        store.Save();
    }

    fs::path folder;
    fs::path file;
};

// ---- Values in memory ----

TEST_F(PreferenceStoreTest, AbsentKeysGiveDefaultsAndStoredKeysReportTheirType) {
    PreferenceStore store(file, kNoFlush);
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_EQ(store.TypeOf("Coins"), std::nullopt);
    EXPECT_EQ(store.GetInt("Coins", 7), 7);
    EXPECT_EQ(store.GetFloat("Coins", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("Coins", "none"), "none");
    EXPECT_EQ(store.ValueText("Coins"), "");

    store.SetInt("Coins", 42);
    store.SetFloat("Volume", 0.1f);
    store.SetString("Name", "Ana");
    EXPECT_TRUE(store.HasKey("Coins"));
    EXPECT_EQ(store.TypeOf("Coins"), PreferenceStore::Type::Int);
    EXPECT_EQ(store.TypeOf("Volume"), PreferenceStore::Type::Float);
    EXPECT_EQ(store.TypeOf("Name"), PreferenceStore::Type::Text);
    EXPECT_EQ(store.GetInt("Coins", 7), 42);
    EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(store.GetString("Name"), "Ana");
    EXPECT_EQ(store.ValueText("Coins"), "42");
    // 0.1f is not exactly one tenth, yet the text is the short form and not the digits of the
    // stored binary value.
    EXPECT_EQ(store.ValueText("Volume"), "0.1");
    EXPECT_EQ(store.ValueText("Name"), "Ana");
    // The keys come back sorted and not in the order of writing, which was Coins, Volume, Name.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Coins", "Name", "Volume"}));
    // Keys are case-sensitive.
    EXPECT_FALSE(store.HasKey("coins"));
}

TEST_F(PreferenceStoreTest, ReadsConvertBetweenNumbersAndNeverBetweenNumbersAndText) {
    enum class ReadAs { Int, Float, Text };
    struct Case {
        const char* name;
        Value written;
        ReadAs readAs;
        Value expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The last case expects 2147483648 because INT_MAX, 2147483647, has no exact float and rounds
    // up to the next power of two. In the other direction 1e20 is past the int range and is held
    // at INT_MAX, while NaN lies on neither side of the range and so gives the default.
    const std::vector<Case> cases = {
        {"float 1.0 read as int", 1.0f, ReadAs::Int, 1},
        {"int 1 read as float", 1, ReadAs::Float, 1.0f},
        {"text read as int", std::string("12"), ReadAs::Int, -7},
        {"text read as float", std::string("1.5"), ReadAs::Float, -7.5f},
        {"int read as text", 5, ReadAs::Text, std::string("default")},
        {"float read as text", 2.5f, ReadAs::Text, std::string("default")},
        {"half rounds away from zero", 2.5f, ReadAs::Int, 3},
        {"negative half rounds away from zero", -2.5f, ReadAs::Int, -3},
        {"below half rounds down", 0.49f, ReadAs::Int, 0},
        {"huge float saturates", 1e20f, ReadAs::Int, INT_MAX},
        {"huge negative float saturates", -1e20f, ReadAs::Int, INT_MIN},
        {"infinity saturates", inf, ReadAs::Int, INT_MAX},
        {"NaN gives the default", std::numeric_limits<float>::quiet_NaN(), ReadAs::Int, -7},
        {"largest int read as float", INT_MAX, ReadAs::Float, 2147483648.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, so a store may load the value of the case before. Put
        // overwrites that key before anything is read.
        PreferenceStore store(folder / "conversions.dat", kNoFlush);
        Put(store, "Sound", c.written);
        Value got;
        // The defaults -7, -7.5 and "default" are values no case writes, so a fallback can't be
        // mistaken for a conversion.
        if (c.readAs == ReadAs::Int) got = store.GetInt("Sound", -7);
        else if (c.readAs == ReadAs::Float) got = store.GetFloat("Sound", -7.5f);
        else got = store.GetString("Sound", "default");
        // Comparing variants compares the held type as well as the value, so an int 1 would not
        // pass for a float 1.0.
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeReplacesTheType) {
    PreferenceStore store(file, kNoFlush);
    store.SetInt("Sound", 1);
    store.SetString("Sound", "on");
    EXPECT_EQ(store.TypeOf("Sound"), PreferenceStore::Type::Text);
    // The default shows that the int 1 written first is gone and not hidden behind the text.
    EXPECT_EQ(store.GetInt("Sound", -1), -1);
    store.SetFloat("Sound", 0.25f);
    EXPECT_EQ(store.TypeOf("Sound"), PreferenceStore::Type::Float);
    EXPECT_EQ(store.GetString("Sound", "none"), "none");
    // The three writes share one entry. A store that kept one entry for each type would list the
    // key more than once.
    EXPECT_EQ(store.Keys().size(), 1u);
}

// ---- On disk ----

TEST_F(PreferenceStoreTest, RestartReadsBackEverythingBitExact) {
    // The length is given because a string built from the bare literal would end at the NUL. It
    // counts 3 + 1 + 6 = 10 characters.
    std::string withNul("nul\0inside", 10);
    // Keys and texts hold line breaks, quotes, NUL and an empty string, so a format that split on
    // such characters without escaping or lengths would fail here. The numbers sit at the edges of
    // their types.
    const std::vector<std::pair<std::string, Value>> entries = {
        {"", std::string("empty key")},
        {" leading space", 1},
        {"new\nline key", std::string("two\nlines\r\n")},
        {"quotes \" ' \\", std::string("quote \" and ' and \\")},
        {"ünïcødé 🚲", std::string("ünïcødé 🚲")},
        {withNul, withNul},
        {"entries 3\n", std::string("crc32 00000000\n")},
        {"empty text", std::string()},
        {"long text", std::string(100000, 'x')},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"zero", 0},
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negative zero", -0.0f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float lowest", std::numeric_limits<float>::lowest()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"NaN with payload", std::bit_cast<float>(0x7fc12345u)},
    };
    {
        PreferenceStore store(file, kNoFlush);
        for (const auto& [key, value] : entries) Put(store, key, value);
    }  // the destructor writes; no Save() here on purpose

    PreferenceStore store(file, kNoFlush);
    // An equal count shows that no key was lost, merged with another or split in two.
    EXPECT_EQ(store.Keys().size(), entries.size());
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.HasKey(key));
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.TypeOf(key), PreferenceStore::Type::Int);
            EXPECT_EQ(store.GetInt(key), *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            EXPECT_EQ(store.TypeOf(key), PreferenceStore::Type::Float);
            // Compares bits because float equality would be wrong both ways: -0.0f equals 0.0f, so
            // a lost sign would pass, and a NaN differs from itself, so a correct one would fail.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key)), std::bit_cast<std::uint32_t>(*f));
        } else {
            EXPECT_EQ(store.TypeOf(key), PreferenceStore::Type::Text);
            EXPECT_EQ(store.GetString(key), std::get<std::string>(value));
        }
    }
    EXPECT_TRUE(PrefsErrors().empty());
}

TEST_F(PreferenceStoreTest, SaveWritesAtOnceAndOnlyWhenSomethingIsPending) {
    PreferenceStore store(file, kNoFlush);
    // Nothing has been set yet, so this save must not even create the file.
    store.Save();
    EXPECT_FALSE(fs::exists(file));

    store.SetInt("Coins", 9);
    store.Save();
    EXPECT_EQ(StoredInt(file, "Coins"), 9);
    // The temporary name beside the file must be gone once the save has returned.
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp")));
}

TEST_F(PreferenceStoreTest, FlusherWritesWithoutSaveWithinTheDelay) {
    HandClock clock;
    PreferenceStore store(file, std::chrono::seconds(1), clock.Source());
    store.SetInt("Coins", 120);
    // Moves the store's clock by exactly its delay of one second. No real second has to pass, but
    // the flusher still has to notice on its own thread, hence the polling below.
    clock.Advance(1s);
    EXPECT_TRUE(Eventually([&] { return StoredInt(file, "Coins") == 120; }));
    // A later write starts a new delay and is flushed too.
    store.SetInt("Coins", 130);
    clock.Advance(1s);
    EXPECT_TRUE(Eventually([&] { return StoredInt(file, "Coins") == 130; }));
}

TEST_F(PreferenceStoreTest, KilledWriterLosesNothingWrittenASecondEarlier) {
    // Different pauses make the kill land at different points of the child's save loop, from its
    // first moments to many saves later.
    const int offsetsMs[] = {0, 1, 4, 15, 40};
    for (const int offsetMs : offsetsMs) {
        SCOPED_TRACE("killed " + std::to_string(offsetMs) + " ms into the save loop");
        const fs::path target = folder / ("killed-" + std::to_string(offsetMs) + ".dat");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // Fork carries over only the calling thread, so the child builds its own store afterwards
        // and with it a flusher that runs in the child.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            HandClock clock;
            PreferenceStore store(target, std::chrono::seconds(1), clock.Source());
            store.SetInt("A", 42);
            store.SetString("A text", "written before\nthe loop");
            // A second later by the store's clock, the flusher alone has put them on disk.
            clock.Advance(1s);
            // _exit ends the child at once, without running destructors or returning into the test
            // runner, which would otherwise go on in two processes.
            if (!Eventually([&] { return StoredInt(target, "A") == 42; })) ::_exit(4);
            const char byte = 'x';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
            // Ends only by the kill. The k keys are added in rising order and kept, so whatever
            // moment a save catches holds k0 up to some kN without a gap. The t keys are reused
            // after 50 rounds with lengths from 0 to 996, which changes the file's size from save
            // to save.
            for (int n = 0;; ++n) {
                store.SetInt("k" + std::to_string(n), n);
                store.SetString("t" + std::to_string(n % 50), std::string(static_cast<std::size_t>(n % 997), 'y'));
                store.Save();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child reports that its first values are on disk. The parent has closed
        // its own write end, so if the child exits early the read returns 0 and doesn't hang.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaps the child before the result of the read is asserted, so a failed start leaves no
        // zombie behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        // True only if a signal ended the child. One that gave up through _exit fails here.
        ASSERT_TRUE(WIFSIGNALED(status));

        Log::Clear();
        // Opened only after the child is dead and reaped, so no other process is writing the file
        // while it loads.
        PreferenceStore store(target, kNoFlush);
        EXPECT_EQ(store.GetInt("A"), 42);
        EXPECT_EQ(store.GetString("A text"), "written before\nthe loop");
        // A half-written main file would have been reported here, so the kill must leave either
        // the old file or the new one, complete.
        EXPECT_TRUE(PrefsErrors().empty());
        // The file is one snapshot: the loop's keys are there without a gap.
        int loopKeys = 0;
        for (const std::string& key : store.Keys()) loopKeys += key.starts_with("k") ? 1 : 0;
        // With three k keys in the file they have to be k0, k1 and k2. A missing one would read as
        // -1.
        for (int n = 0; n < loopKeys; ++n) EXPECT_EQ(store.GetInt("k" + std::to_string(n), -1), n);
    }
}

// ---- Damaged files ----

TEST_F(PreferenceStoreTest, DamagedFileIsReportedOnceAndTheBackupIsUsed) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
    };
    // Each function takes the good file's bytes and returns the damaged ones. The edits are sure
    // to change something: flipping the lowest bit alters any byte, and the digit becomes '1' if
    // it was '0' and '0' otherwise.
    const std::vector<Case> cases = {
        {"truncated to half", [](std::string s) { return s.substr(0, s.size() / 2); }},
        {"last byte cut", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"a byte flipped", [](std::string s) { s[s.size() / 2] ^= 0x01; return s; }},
        {"checksum digit changed", [](std::string s) { s[s.size() - 2] = s[s.size() - 2] == '0' ? '1' : '0'; return s; }},
        {"garbage", [](std::string) { return std::string("this is not a preference file\x01\x02"); }},
        {"empty", [](std::string) { return std::string(); }},
        {"other format version", [](std::string s) { s[14] = '9'; return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file for each case keeps the backup of one case from serving another.
        const fs::path target = folder / (std::string(c.name) + ".dat");
        WriteTwoGenerations(target);
        const std::string damaged = c.damage(ReadBytes(target));
        WriteBytes(target, damaged);

        // Clears what the setup logged, so the count below covers just the opening of the damaged
        // file.
        Log::Clear();
        {
            // The inner scope closes the store before the bytes are compared, which shows that
            // neither loading from the backup nor closing without a change rewrites the damaged
            // file.
            PreferenceStore store(target, kNoFlush);
            EXPECT_EQ(store.GetInt("Coins"), 100);
            EXPECT_EQ(store.GetString("Name"), "first");
            const std::vector<LogLine> errors = PrefsErrors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].text.find(target.string()), std::string::npos) << errors[0].text;
        }
        // Left for inspection until a save replaces it.
        EXPECT_EQ(ReadBytes(target), damaged);
    }
}

TEST_F(PreferenceStoreTest, SavingAfterRecoveryKeepsTheGoodBackup) {
    WriteTwoGenerations(file);
    WriteBytes(file, "garbage");
    {
        // Loads 100 from the backup, and closing the store writes 300 over the garbage.
        PreferenceStore store(file, kNoFlush);
        store.SetInt("Coins", 300);
    }
    Log::Clear();
    EXPECT_EQ(StoredInt(file, "Coins"), 300);
    EXPECT_TRUE(PrefsErrors().empty());

    // The damaged file must not have become the backup.
    WriteBytes(file, "garbage again");
    Log::Clear();
    PreferenceStore store(file, kNoFlush);
    // Gives 100 and not 300: the 300 was in the main file just overwritten, and the backup is
    // still the first generation. Had the save moved the damaged file into the backup's place, the
    // store would start empty here.
    EXPECT_EQ(store.GetInt("Coins"), 100);
    EXPECT_EQ(PrefsErrors().size(), 1u);
}

TEST_F(PreferenceStoreTest, BothCopiesDamagedStartsEmptyAndNamesBoth) {
    WriteTwoGenerations(file);
    const fs::path backup = file.string() + ".bak";
    ASSERT_TRUE(fs::exists(backup));
    WriteBytes(file, "garbage");
    WriteBytes(backup, "");

    PreferenceStore store(file, kNoFlush);
    EXPECT_TRUE(store.Keys().empty());
    bool namesMain = false;
    bool namesBackup = false;
    for (const LogLine& line : PrefsErrors()) {
        // The space matters. The backup's path begins with the main file's path, so without it a
        // line naming only prefs.dat.bak would count as naming prefs.dat too.
        namesMain |= line.text.find(file.string() + " ") != std::string::npos;
        namesBackup |= line.text.find(backup.string()) != std::string::npos;
    }
    EXPECT_TRUE(namesMain);
    EXPECT_TRUE(namesBackup);
}

TEST_F(PreferenceStoreTest, MissingMainFileUsesTheBackupWithoutAnError) {
    WriteTwoGenerations(file);
    fs::remove(file);
    PreferenceStore store(file, kNoFlush);
    // The value comes from the backup, which holds the first generation and not the removed 250.
    EXPECT_EQ(store.GetInt("Coins"), 100);
    EXPECT_TRUE(PrefsErrors().empty());
}

TEST_F(PreferenceStoreTest, UnwritableLocationLogsOnceAndKeepsTheValues) {
    // A regular file in the place of the parent folder makes the save fail for every user, while
    // removed write permission would not stop root.
    const fs::path blocker = folder / "blocker";
    WriteBytes(blocker, "a file where a folder should be");
    const fs::path target = blocker / "prefs.dat";
    {
        PreferenceStore store(target, kNoFlush);
        EXPECT_TRUE(PrefsErrors().empty());  // a missing file is a first start
        store.SetInt("Coins", 5);
        store.Save();
        const std::vector<LogLine> errors = PrefsErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(target.string()), std::string::npos) << errors[0].text;
        EXPECT_EQ(store.GetInt("Coins"), 5);

        // Once the folder can be written, the kept values reach the disk.
        fs::remove(blocker);
        fs::create_directory(blocker);
        // No value was set since the failed save, so this one writes only if the failure left the
        // changes pending.
        store.Save();
    }
    EXPECT_EQ(StoredInt(target, "Coins"), 5);
    // Still the one line from the first failure: the later save, the closing and the reopening
    // added none.
    EXPECT_EQ(PrefsErrors().size(), 1u);
}

TEST_F(PreferenceStoreTest, AStoreGrownPastWhatAStartWouldReadKeepsTheLastGoodFile) {
    {
        PreferenceStore store(file, kNoFlush);
        store.SetInt("Coins", 5);
        store.Save();
        // The value alone is as long as the limit, so with its key and the other entry the file
        // would have to be larger.
        store.SetString("Huge", std::string(engine::PreferenceFile::kMaxBytes, 'x'));
        store.Save();
        const std::vector<LogLine> errors = PrefsErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("grown past"), std::string::npos) << errors[0].text;
        // The refused save must leave the earlier file in place, though the store in memory holds
        // the huge text.
        EXPECT_EQ(StoredInt(file, "Coins"), 5);
        // Once it is small again it is saved as usual.
        store.SetString("Huge", "");
        // No save follows: closing the store writes the shrunken content, so the refusal must not
        // have dropped the pending state.
        store.SetInt("Coins", 6);
    }
    EXPECT_EQ(StoredInt(file, "Coins"), 6);
    EXPECT_EQ(PrefsErrors().size(), 1u);
}

// ---- Threads ----

TEST_F(PreferenceStoreTest, WritersReadersAndTheFlusherShareTheStore) {
    constexpr int kPerWriter = 300;
    {
        // A delay of one millisecond on the real clock makes the flusher write many times while
        // the other threads run.
        PreferenceStore store(file, std::chrono::milliseconds(1));
        std::atomic<bool> done{false};
        std::thread reader([&] {
            while (!done) {
                (void)store.GetInt("w0-0");
                (void)store.Keys();
                (void)store.ValueText("w1-0");
            }
        });
        // Saves without pause, so explicit saves overlap with the flusher's writes as well as with
        // the setters.
        std::thread saver([&] {
            while (!done) store.Save();
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < 2; ++w) {
            // The index is captured by value because the loop changes it while the thread may
            // still be running.
            writers.emplace_back([&store, w] {
                for (int i = 0; i < kPerWriter; ++i) store.SetInt("w" + std::to_string(w) + "-" + std::to_string(i), i);
            });
        }
        for (std::thread& writer : writers) writer.join();
        // Set only after the writers have finished, so reading and saving go on during all of the
        // writing. The remaining threads are joined before the store leaves its scope, since they
        // use it by reference.
        done = true;
        reader.join();
        saver.join();
    }
    PreferenceStore store(file, kNoFlush);
    // Two writers with 300 distinct keys each make 600. Fewer would mean that an update was lost
    // between memory and disk.
    EXPECT_EQ(store.Keys().size(), 2u * kPerWriter);
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kPerWriter; ++i) {
            EXPECT_EQ(store.GetInt("w" + std::to_string(w) + "-" + std::to_string(i), -1), i);
        }
    }
}

}  // namespace
}  // namespace engine
