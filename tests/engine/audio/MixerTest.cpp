#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

ClipRef Samples(std::vector<float> samples, int rate = 1000) { return MakeClip("clip", std::move(samples), rate); }

TEST(MixerTest, SumsVoicesTimesGainAndClamps) {
    const ClipRef ones = Samples(std::vector<float>(8, 1.0f));
    const ClipRef minus = Samples(std::vector<float>(8, -1.0f));
    struct Case {
        const char* name;
        std::vector<MixVoice> voices;
        float expected;
    };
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
    const std::vector<float> expected{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

class MixerSystemTest : public testsupport::RuntimeFixture {};

TEST_F(MixerSystemTest, OneShotOnAQuietSourceUnderHalfMasterMixesAtItsProduct) {
    SceneObject& object = SceneObject::Create("Effects");
    AudioSource& source = object.AddComponent<AudioSource>(AudioSourceDesc{.volume = 0.12f});
    AudioSystem& audio = AudioSystem::Current();
    audio.SetMasterVolume(0.5f);
    source.PlayOneShot(Samples(std::vector<float>(44100, 1.0f), 44100));
    std::vector<float> out(256);
    audio.MixInto(out, 44100);
    for (float s : out) EXPECT_NEAR(s, 0.06f, 1e-6f);

    // A muted source drops out of the mix.
    source.SetMute(true);
    audio.MixInto(out, 44100);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace engine
