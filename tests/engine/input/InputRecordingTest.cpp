#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame of events, as the devices would send them between two frames.
using Events = std::function<void(Input&)>;

// A minute's worth of everything Input keeps: keys with smoothing, a reversal, virtual axes
// and buttons, mouse, scroll, a finger that taps within a frame, another that drags, and tilt.
std::vector<Events> Session() {
    std::vector<Events> frames;
    frames.push_back([](Input& in) { in.PressKey("w"); in.PressKey("D"); });
    for (int i = 0; i < 20; ++i) frames.push_back([](Input&) {});
    frames.push_back([](Input& in) { in.ReleaseKey("d"); in.PressKey("left"); });
    frames.push_back([](Input& in) { in.SetVirtualAxis("Horizontal", 0.25f); in.SetVirtualButton("Nitro", true); });
    frames.push_back([](Input& in) { in.MouseButton(0, true, {100.0f, 200.0f}); in.Scroll(1.5f); });
    frames.push_back([](Input& in) { in.MouseMove({130.0f, 210.0f}); in.MouseButton(0, false, {130.0f, 210.0f}); });
    frames.push_back([](Input& in) { in.PointerDown(3, {600.0f, 300.0f}); in.PointerUp(3, {600.0f, 300.0f}); });
    frames.push_back([](Input& in) { in.PointerDown(1, {50.0f, 60.0f}); in.SetAcceleration({0.3f, -0.1f, -0.95f}); });
    for (int i = 0; i < 5; ++i) frames.push_back([i](Input& in) { in.PointerMove(1, {50.0f + 10.0f * i, 60.0f}); });
    frames.push_back([](Input& in) { in.PointerCancel(1); in.SetVirtualButton("Nitro", false); });
    frames.push_back([](Input& in) { in.ClearVirtualAxis("Horizontal"); in.ReleaseKey("w"); in.ReleaseKey("left"); });
    for (int i = 0; i < 10; ++i) frames.push_back([](Input&) {});
    return frames;
}

// What the game could read of a frame, as a text to compare.
std::string Reading(const Input& in) {
    std::string s;
    for (const char* axis : {"Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        s += std::string(axis) + "=" + std::to_string(in.GetAxis(axis)) + " ";
    for (const char* key : {"w", "d", "left"})
        s += std::string(key) + (in.GetKey(key) ? "H" : "") + (in.GetKeyDown(key) ? "D" : "") + (in.GetKeyUp(key) ? "U" : "") + " ";
    s += std::string("nitro") + (in.GetButton("Nitro") ? "H" : "") + (in.GetButtonDown("Nitro") ? "D" : "") +
         (in.GetButtonUp("Nitro") ? "U" : "") + " ";
    s += std::string("mouse") + (in.GetMouseButton(0) ? "H" : "") + (in.GetMouseButtonDown(0) ? "D" : "") +
         (in.GetMouseButtonUp(0) ? "U" : "") + " ";
    s += "any=" + std::to_string(in.AnyKey()) + std::to_string(in.AnyKeyDown()) + " ";
    for (const Touch& t : in.Touches())
        s += "touch" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
             std::to_string(t.position.x) + "," + std::to_string(t.deltaPosition.x) + " ";
    s += "at=" + std::to_string(in.MousePosition().x) + " tilt=" + std::to_string(in.Acceleration().x);
    return s;
}

TEST(InputRecorderTest, APlayedRecordingReadsFrameForFrameAsTheLiveInputDid) {
    Input live;
    std::vector<std::string> seen;
    InputRecording run;
    {
        InputRecorder recorder(live, 42, "Track");
        for (const Events& events : Session()) {
            live.BeginFrame();
            events(live);
            live.Update(kFrame);
            seen.push_back(Reading(live));
        }
        run = recorder.Run();
    }
    ASSERT_EQ(run.frames.size(), Session().size());
    EXPECT_EQ(run.seed, 42u);
    EXPECT_EQ(run.scene, "Track");
    EXPECT_FALSE(live.HasUpdateHook());  // the recorder gave the hook back

    // Played into an input that the devices feed other things, frame by frame it reads the same.
    Input replayed;
    InputPlayer player(replayed, run);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(player.NextFrameSeconds(), kFrame);
        replayed.BeginFrame();
        replayed.PressKey("s");  // a player's key during a replay counts for nothing
        replayed.Update(kFrame);
        EXPECT_EQ(Reading(replayed), seen[i]);
    }
    EXPECT_TRUE(player.Finished());
    // Run out, it replaces nothing more; released, nothing stays held and the devices drive again.
    replayed.BeginFrame();
    replayed.PressKey("s");
    replayed.Update(kFrame);
    EXPECT_TRUE(replayed.GetKeyDown("s"));
    player.Release();
    EXPECT_FALSE(replayed.AnyKey());
    EXPECT_FALSE(replayed.HasUpdateHook());
    replayed.BeginFrame();
    replayed.PressKey("w");
    replayed.Update(kFrame);
    EXPECT_TRUE(replayed.GetKeyDown("w"));
}

TEST(InputStateTest, ARestoredStateGoesOnIntoTheNextFrameAsTheCapturedOneDoes) {
    // Captured after every frame of the session, put into a fresh input, and both taken one
    // frame further with nothing new: what carries over (a tap that ends next frame, keys that
    // stop being "down", the mouse's last place) carries over the same.
    Input live;
    for (const Events& events : Session()) {
        live.BeginFrame();
        events(live);
        live.Update(kFrame);
        Input copy;
        copy.Restore(live.Capture());
        EXPECT_TRUE(copy.Capture() == live.Capture());
        Input next = live;
        next.BeginFrame();
        next.MouseMove({700.0f, 100.0f});
        next.Update(kFrame);
        copy.BeginFrame();
        copy.MouseMove({700.0f, 100.0f});
        copy.Update(kFrame);
        EXPECT_EQ(Reading(copy), Reading(next));
    }
}

InputRecording RecordSession(std::uint64_t seed = 7) {
    Input live;
    InputRecorder recorder(live, seed, "StuntTrack");
    float dt = kFrame;
    for (const Events& events : Session()) {
        live.BeginFrame();
        events(live);
        live.Update(dt);
        dt = dt == kFrame ? 0.021f : kFrame;  // a window's uneven frames
    }
    return recorder.Run();
}

TEST(InputRecordingTest, EncodedAndDecodedItIsTheSameRun) {
    const InputRecording run = RecordSession();
    std::string problem;
    const std::optional<InputRecording> back = InputRecording::Decode(run.Encode(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->seed, run.seed);
    EXPECT_EQ(back->scene, run.scene);
    ASSERT_EQ(back->frames.size(), run.frames.size());
    for (std::size_t i = 0; i < run.frames.size(); ++i) EXPECT_TRUE(back->frames[i] == run.frames[i]) << "frame " << i;
    // Frames that change nothing cost little: a still minute stays small.
    InputRecording still;
    still.frames.assign(3600, InputRecording::Frame{.seconds = kFrame, .input = {}});
    EXPECT_LT(still.Encode().size(), 3600u * 5u);
}

class InputRecordingFileTest : public testsupport::RuntimeFixture {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = dataFolder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Loads `file` expecting a refusal with exactly one error line that names the file and says `why`.
    void ExpectRefused(const std::filesystem::path& file, const std::string& why) {
        Log::Clear();
        EXPECT_FALSE(InputRecording::Load(file).has_value());
        const std::vector<LogLine> lines = Log::Snapshot();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].category, "input");
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(why), std::string::npos) << lines[0].text;
    }
};

TEST_F(InputRecordingFileTest, SavedAndLoadedItIsTheSameRunAndNoTemporaryFileStays) {
    const InputRecording run = RecordSession(99);
    const std::filesystem::path file = dataFolder / "run.pcrec";
    ASSERT_TRUE(run.Save(file));
    ASSERT_TRUE(run.Save(file));  // over an older one
    const std::optional<InputRecording> back = InputRecording::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, 99u);
    EXPECT_TRUE(back->frames == run.frames);
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
        EXPECT_EQ(entry.path().filename().string().find("run.pcrec.tmp"), std::string::npos) << entry.path();
}

TEST_F(InputRecordingFileTest, DamagedForeignOrOtherVersionFilesAreRefusedWithOneLine) {
    const std::string good = RecordSession().Encode();
    std::string otherVersion = good;
    otherVersion[8] = static_cast<char>(InputRecording::kFormatVersion + 1);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"empty", "", "not an input recording"},
        {"text", "time,axis\n0,1\n", "not an input recording"},
        {"version", otherVersion, "format version 2; this build plays version 1"},
        {"truncated", good.substr(0, good.size() - 9), "damaged"},
        {"header only", good.substr(0, 14), "damaged"},
        {"flipped", flipped, "damaged (its checksum does not match)"},
        {"appended", good + "xyz", "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(Write(std::string(c.name) + ".pcrec", c.bytes), c.why);
    }
}

TEST_F(InputRecordingFileTest, AValidChecksumOverNonsenseIsStillRefused) {
    // Frames that claim parts no version has, or a million frames in a few bytes.
    InputRecording run;
    run.frames.push_back({});
    std::string bytes = run.Encode();
    // The checksum is the file's last four bytes (CRC-32 over everything before them); a
    // deliberate edit carries a fresh one.
    const auto reseal = [](const std::string& b) {
        std::string body = b.substr(0, b.size() - 4);
        std::uint32_t crc = 0xFFFFFFFFu;
        for (char ch : body) {
            crc ^= static_cast<std::uint8_t>(ch);
            for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        crc ^= 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>(crc >> (8 * i)));
        return body;
    };
    EXPECT_EQ(reseal(bytes), bytes);
    // The frame's change mask sits just before the checksum.
    std::string unknownParts = bytes;
    unknownParts[bytes.size() - 5] = static_cast<char>(0x80);  // bit 31
    ExpectRefused(Write("parts.pcrec", reseal(unknownParts)), "unknown parts");
    std::string manyFrames = bytes;
    const std::size_t countAt = bytes.size() - 4 - 4 - 4;  // frame count, then one 4-byte mask
    manyFrames[countAt + 2] = 0x10;
    ExpectRefused(Write("count.pcrec", reseal(manyFrames)), "count runs past the end");
}

TEST_F(InputRecordingFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    const std::filesystem::path good = dataFolder / "good.pcrec";
    ASSERT_TRUE(RecordSession().Save(good));
    const std::filesystem::path link = dataFolder / "link.pcrec";
    std::filesystem::create_symlink(good, link);
    ExpectRefused(link, "symbolic link");
    const std::filesystem::path folder = dataFolder / "folder.pcrec";
    std::filesystem::create_directory(folder);
    ExpectRefused(folder, "not a regular file");
    const std::filesystem::path fifo = dataFolder / "fifo.pcrec";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectRefused(fifo, "not a regular file");  // and it does not hang waiting for a writer
    const std::filesystem::path huge = dataFolder / "huge.pcrec";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, InputRecording::kMaxFileBytes + 1);
    ExpectRefused(huge, "larger than");
    ExpectRefused(dataFolder / "missing.pcrec", "cannot open it");
}

}  // namespace
}  // namespace engine
