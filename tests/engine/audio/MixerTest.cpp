/*
 * Checks the mixing arithmetic at two levels. The first tests pass hand-made voices straight to
 * Mix and compare the buffer sample by sample; the later ones start sounds on audio sources and
 * read the result through the audio system or the null output's capture. A voice's position counts
 * clip samples, and Mix fills the whole buffer, writing zeros where nothing sounds.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

// The default rate equals the 1000 Hz most tests mix at, so one output sample takes one clip
// sample.
ClipRef Samples(std::vector<float> samples, int rate = 1000) { return MakeClip("clip", std::move(samples), rate); }

TEST(MixerTest, SumsVoicesTimesGainAndClamps) {
    const ClipRef ones = Samples(std::vector<float>(8, 1.0f));
    const ClipRef minus = Samples(std::vector<float>(8, -1.0f));
    struct Case {
        const char* name;
        std::vector<MixVoice> voices;
        float expected;
    };
    // Voices are summed and the result is held within -1 and 1: 0.8 + 0.8 = 1.6 comes out as 1. A
    // voice without a clip adds nothing.
    const Case cases[] = {
        {"nothing", {}, 0.0f},
        {"one voice", {{ones, 0.0, false, 0.3f}}, 0.3f},
        {"two voices add", {{ones, 0.0, false, 0.3f}, {ones, 0.0, false, 0.2f}}, 0.5f},
        {"opposites cancel", {{ones, 0.0, false, 0.4f}, {minus, 0.0, false, 0.4f}}, 0.0f},
        {"loud clamps high", {{ones, 0.0, false, 0.8f}, {ones, 0.0, false, 0.8f}}, 1.0f},
        {"loud clamps low", {{minus, 0.0, false, 0.9f}, {minus, 0.0, false, 0.9f}}, -1.0f},
        {"missing clip is silent", {{nullptr, 0.0, false, 1.0f}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out(8, 0.7f);  // stale data must be overwritten
        Mix(c.voices, out, 1000);
        for (float s : out) EXPECT_NEAR(s, c.expected, 1e-6f);
    }
}

TEST(MixerTest, ReadsFromThePositionAndStopsAtTheEndUnlessLooping) {
    const ClipRef ramp = Samples({0.0f, 0.1f, 0.2f, 0.3f});
    std::vector<float> out(6);
    const MixVoice once[] = {{ramp, 2.0, false, 1.0f}};
    Mix(once, out, 1000);
    // Starting at sample 2 leaves two samples to read, 0.2 and 0.3, and the rest is silence. The
    // looped voice below goes back to sample 0 instead.
    const std::vector<float> expectedOnce{0.2f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expectedOnce[i], 1e-6f) << i;

    const MixVoice looped[] = {{ramp, 2.0, true, 1.0f}};
    Mix(looped, out, 1000);
    const std::vector<float> expectedLoop{0.2f, 0.3f, 0.0f, 0.1f, 0.2f, 0.3f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expectedLoop[i], 1e-6f) << i;
}

TEST(MixerTest, ResamplesAClipToTheOutputRate) {
    // A 1000 Hz clip on a 2000 Hz device takes half steps, between its samples.
    const ClipRef ramp = Samples({0.0f, 0.2f, 0.4f});
    std::vector<float> out(6);
    const MixVoice voices[] = {{ramp, 0.0, false, 1.0f}};
    Mix(voices, out, 2000);
    // The positions are 0, 0.5, 1, 1.5, 2 and 2.5. Halves give the mean of their neighbours; 2.5
    // has no next sample, so the last value is held.
    const std::vector<float> expected{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST(MixerTest, AVoicesRateStepsThroughItsClipFasterOrSlower) {
    const ClipRef ramp = Samples({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f});
    struct Case {
        const char* name;
        double rate;
        std::vector<float> expected;
    };
    // At rate 2 the fifth position is 8, past the last index 7, hence the 0. At 0.5 the reads fall
    // between samples, giving values such as 0.05.
    const Case cases[] = {
        {"twice as fast", 2.0, {0.0f, 0.2f, 0.4f, 0.6f, 0.0f}},
        {"half as fast", 0.5, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out(c.expected.size());
        const MixVoice voices[] = {{.clip = ramp, .position = 0.0, .loop = false, .gain = 1.0f, .rate = c.rate}};
        Mix(voices, out, 1000);
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << i;
    }
}

class MixerSystemTest : public testsupport::RuntimeFixture {};

TEST_F(MixerSystemTest, OneShotOnAQuietSourceUnderHalfMasterMixesAtItsProduct) {
    SceneObject& object = SceneObject::Create("Effects");
    AudioSource& source = object.AddComponent<AudioSource>(AudioSourceDesc{.volume = 0.12f});
    AudioSystem& audio = AudioSystem::Current();
    audio.SetMasterVolume(0.5f);
    // Clip and output share one rate, and the clip is longer than the buffer, so neither
    // resampling nor an end affects the product 1 x 0.12 x 0.5 = 0.06.
    source.PlayOneShot(Samples(std::vector<float>(44100, 1.0f), 44100));
    std::vector<float> out(256);
    audio.MixInto(out, 44100);
    for (float s : out) EXPECT_NEAR(s, 0.06f, 1e-6f);

    // A muted source drops out of the mix.
    source.SetMute(true);
    audio.MixInto(out, 44100);
    // The buffer still held 0.06 from the mix before, so exact zeros also show that it was
    // overwritten.
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST_F(MixerSystemTest, TheNullOutputCapturesEachFramesLengthOfTheMix) {
    SceneObject& object = SceneObject::Create("Music");
    AudioSource& source = object.AddComponent<AudioSource>(
        AudioSourceDesc{.clip = Samples(std::vector<float>(8000, 0.5f), 8000), .volume = 0.5f, .loop = true});
    NullAudioOutput& output = *AudioSystem::Current().NullOutput();
    // The second argument limits the capture to 1 s, which is 8000 samples at this rate.
    output.StartCapture(8000, 1.0);
    source.Play();
    Frames(10, 0.01f);
    // 0.1 s at 8000 samples a second, every one at volume x clip.
    ASSERT_EQ(output.Captured().size(), 800u);
    for (float s : output.Captured()) ASSERT_NEAR(s, 0.25f, 1e-6f);

    // Silence is captured as silence, and the capture stops at its limit.
    source.Stop();
    // Two more seconds would be 16000 samples, but only 7200 fit after the first 800, so the size
    // ends at exactly 8000.
    Frames(200, 0.01f);
    ASSERT_EQ(output.Captured().size(), 8000u);
    EXPECT_EQ(output.Captured().back(), 0.0f);
    output.StopCapture();
    EXPECT_FALSE(output.Capturing());
    // Stopping the capture keeps what was recorded.
    EXPECT_EQ(output.Captured().size(), 8000u);
}

TEST_F(MixerSystemTest, ACaptureKeepsUpWithFramesThatAreNotWholeSamples) {
    NullAudioOutput& output = *AudioSystem::Current().NullOutput();
    output.StartCapture(22050);
    // A frame is 22050 / 60 = 367.5 samples. Dropping the half each time would lose 30 samples
    // over the 60 frames, so the remainder has to carry over to stay within 1.
    Frames(60, 1.0f / 60.0f);
    EXPECT_NEAR(static_cast<double>(output.Captured().size()), 22050.0, 1.0);
}

}  // namespace
}  // namespace engine
