/*
 * Checks the sound an SDL output really mixes, by pulling buffers through its FillBuffer and
 * comparing sample values. The fixture opens the output, hands it to the audio system and keeps a
 * plain pointer for pulling, so the sources a test makes are mixed into the buffers it reads.
 * Where a test changes a source, it runs a frame before it reads samples, because the frame
 * carries the change to the output. The last test does without the fixture and opens outputs
 * itself with settings that must fail.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

// The dummy driver opens a device on any machine; the test pulls the samples itself,
// with the device paused so that its thread takes none of them.
class SdlAudioOutputTest : public testsupport::RuntimeFixture {
protected:
    // The driver variable is set before Open because SDL reads it when its audio part starts. The
    // plain pointer is taken before the move, since `opened` is empty afterwards.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        RuntimeFixture::SetUp();
        std::unique_ptr<SdlAudioOutput> opened = SdlAudioOutput::Open();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null output.
        ASSERT_NE(opened, nullptr);
        output = opened.get();
        output->SetDevicePaused(true);
        Audio().SetOutput(std::move(opened));
    }

    AudioSystem& Audio() { return AudioSystem::Current(); }
    // Each call makes a new scene object, so sources from earlier calls stay in the scene and
    // would still be heard if left playing.
    AudioSource& MakeSource(AudioSourceDesc desc, std::string name = "Speaker") {
        return SceneObject::Create(std::move(name)).AddComponent<AudioSource>(std::move(desc));
    }
    // A clip at the device's rate, so that no resampling blurs the figures.
    ClipRef Clip(std::vector<float> samples) { return MakeClip("clip", std::move(samples), output->SampleRate()); }
    ClipRef Constant(std::size_t count, float value = 1.0f) { return Clip(std::vector<float>(count, value)); }
    // `frames` frames pulled through the device callback, one value per frame (every channel checked equal).
    std::vector<float> Pull(std::size_t frames) {
        const auto channels = static_cast<std::size_t>(output->Channels());
        // The filler 7 lies outside every value the tests expect, so a sample that FillBuffer
        // leaves unwritten shows up instead of passing for silence.
        std::vector<float> interleaved(frames * channels, 7.0f);
        output->FillBuffer(interleaved);
        std::vector<float> mono(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            mono[i] = interleaved[i * channels];
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value.
            for (std::size_t c = 1; c < channels; ++c) EXPECT_EQ(interleaved[i * channels + c], mono[i]) << i;
        }
        return mono;
    }

    // Borrowed: the audio system owns the output after SetUp.
    SdlAudioOutput* output = nullptr;
};

TEST_F(SdlAudioOutputTest, MixesAtSourceVolumeTimesOneShotScaleTimesMaster) {
    struct Case {
        const char* name;
        float volume;
        float master;
        bool oneShot;
        float scale;
        bool mute;
        float expected;
    };
    // The clips hold only ones, so each pulled sample is the gain itself. The one-shot case, for
    // example, gives 0.12 * 0.5 * 0.5 = 0.03.
    const Case cases[] = {
        {"source at 0.12 under master 0.5", 0.12f, 0.5f, false, 1.0f, false, 0.06f},
        {"one-shot at half scale", 0.12f, 0.5f, true, 0.5f, false, 0.03f},
        {"full", 1.0f, 1.0f, false, 1.0f, false, 1.0f},
        {"master at 0", 1.0f, 0.0f, false, 1.0f, false, 0.0f},
        {"muted source", 1.0f, 1.0f, false, 1.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource({.clip = Constant(48000), .volume = c.volume, .loop = true, .mute = c.mute},
                                         c.name);
        Audio().SetMasterVolume(c.master);
        if (c.oneShot) source.PlayOneShot(Constant(48000), c.scale);
        else source.Play();
        Frames(1);
        for (float s : Pull(256)) ASSERT_NEAR(s, c.expected, 1e-6f);
        // The source outlives its case, so without this stop its sound would add to the sum
        // measured in the next one.
        source.Stop();
        Frames(1);
        for (float s : Pull(16)) ASSERT_EQ(s, 0.0f) << "a stopped source is silent";
    }
}

TEST_F(SdlAudioOutputTest, VolumeChangesApplyFromTheNextFrame) {
    AudioSource& source = MakeSource({.clip = Constant(48000), .volume = 0.2f, .loop = true});
    source.Play();
    source.PlayOneShot(Constant(48000), 0.5f);
    Frames(1);
    // The looping voice gives 0.2 and the one-shot 0.2 * 0.5 = 0.1; voices of one source add up.
    EXPECT_NEAR(Pull(8)[0], 0.2f + 0.1f, 1e-6f);
    source.SetVolume(0.4f);  // one-shots follow the source's current volume
    Frames(1);
    EXPECT_NEAR(Pull(8)[0], 0.4f + 0.2f, 1e-6f);
    // The pause must hold the one-shot as well as the looping voice, or the sum would not be
    // exactly zero.
    source.Pause();
    Frames(1);
    EXPECT_EQ(Pull(8)[0], 0.0f);
}

TEST_F(SdlAudioOutputTest, TheDeviceKeepsItsOwnPlaceAcrossFrames) {
    // Each sample's value tells its index (sample 500 is 0.25), so a pulled value shows which
    // place in the clip the device read.
    std::vector<float> ramp(2000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 2000.0f;
    AudioSource& source = MakeSource({.clip = Clip(ramp), .loop = false});
    source.Play();
    Frames(1);
    // A new voice starts where the model has it.
    const auto start = static_cast<std::size_t>(source.MainVoice()->position);
    // The two pulls below read 200 samples from here, which must all lie inside the ramp.
    ASSERT_LT(start + 200, ramp.size());
    const std::vector<float> first = Pull(100);
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_NEAR(first[i], ramp[start + i], 1e-6f) << i;

    // The model moved on by a frame (800 samples); the sound goes on from what was played.
    Frames(1);
    // Had the device jumped to the model's place, this pull would begin at start + 800 instead of
    // start + 100.
    const std::vector<float> second = Pull(100);
    for (std::size_t i = 0; i < second.size(); ++i) ASSERT_NEAR(second[i], ramp[start + 100 + i], 1e-6f) << i;

    // The device runs past the clip's end before the model gets there: it must not start over.
    Pull(2000);
    // After two frames the model is at most 1600 samples into the 2000, so the source still counts
    // as playing although the device has run out.
    ASSERT_TRUE(source.IsPlaying());
    // A very short frame updates the output once more while the model is still short of the end: 1
    // ms adds only about 48 samples.
    Rt().Frame(0.001f);
    for (float s : Pull(64)) ASSERT_EQ(s, 0.0f);
}

TEST_F(SdlAudioOutputTest, TheDevicePlaysAtTheSourcesPitch) {
    std::vector<float> ramp(4000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
    AudioSource& source = MakeSource({.clip = Clip(ramp), .loop = false, .pitch = 2.0f});
    source.Play();
    Frames(1);
    const auto start = static_cast<std::size_t>(source.MainVoice()->position);
    ASSERT_LT(start + 400, ramp.size());
    const std::vector<float> played = Pull(100);
    // At pitch 2 each output frame moves two clip samples on, so the hundredth value is ramp[start
    // + 198]. Whole steps land on real samples and need no blending.
    for (std::size_t i = 0; i < played.size(); ++i) ASSERT_NEAR(played[i], ramp[start + 2 * i], 1e-6f) << i;
}

TEST_F(SdlAudioOutputTest, TheModelsVoicesMoveOnAsWithTheNullOutput) {
    // 1000 samples at 1000 Hz last one second, so the source is halfway after the first run and
    // past its end after 1.1 seconds.
    AudioSource& source = MakeSource({.clip = MakeClip("second", std::vector<float>(1000, 0.5f), 1000)});
    source.Play();
    RunSeconds(0.5f);
    EXPECT_NEAR(source.Time(), 0.5, 0.02);
    RunSeconds(0.6f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SdlAudioOutputTest, TheDeviceMuteSilencesWithoutTouchingTheMasterVolume) {
    MakeSource({.clip = Constant(48000), .volume = 0.5f, .loop = true}).Play();
    Frames(1);
    // No frame runs between the switch and the pull: the device mute acts on the very next buffer.
    output->SetDeviceMuted(true);
    for (float s : Pull(32)) ASSERT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(Audio().MasterVolume(), 1.0f);
    output->SetDeviceMuted(false);
    for (float s : Pull(32)) ASSERT_NEAR(s, 0.5f, 1e-6f);
}

TEST(SdlAudioOutputOpenTest, BadSettingsOrNoDeviceFallBackToTheNullOutput) {
    Log::SetEcho(false);
    auto desc = [](int sampleRate, int channels, int bufferFrames) {
        SdlAudioDesc d;
        d.sampleRate = sampleRate;
        d.channels = channels;
        d.bufferFrames = bufferFrames;
        return d;
    };
    struct Case {
        const char* name;
        SdlAudioDesc desc;
        const char* driver;
        const char* line;
    };
    // The first three get past starting SDL and fail when the device is opened; the last fails
    // earlier, as the driver does not exist, and so logs another line.
    const Case cases[] = {
        {"no channels", desc(48000, 0, 1024), "dummy", "audio: cannot open a sound device at"},
        {"rate too low", desc(100, 2, 1024), "dummy", "audio: cannot open a sound device at"},
        {"buffer too small", desc(48000, 2, 8), "dummy", "audio: cannot open a sound device at"},
        {"no such driver", desc(48000, 2, 1024), "no-such-driver", "audio: cannot start SDL audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        // Three cases expect the same text, so a line left from the case before would hide a
        // missing one.
        Log::Clear();
        EXPECT_EQ(SdlAudioOutput::Open(c.desc), nullptr);
        EXPECT_TRUE(Log::Contains(c.line));
        std::unique_ptr<AudioOutput> fallback = SdlAudioOutput::OpenOrNull(c.desc);
        // The cast of a null pointer is null too, so this also fails if OpenOrNull returns
        // nothing.
        EXPECT_NE(dynamic_cast<NullAudioOutput*>(fallback.get()), nullptr);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
