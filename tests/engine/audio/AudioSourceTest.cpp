/*
 * Checks how audio sources turn play calls into voices, and how those voices gain volume, advance
 * and end. Two views are compared: the null output's records, a history with the gain at the
 * moment a sound started, and the system's active voices, which show what sounds now. Clips hold
 * 1000 samples per second and Frames advances real time by a chosen step, so positions can be
 * worked out by hand. Sources register with the audio system of the current runtime, and their
 * voices move on only while frames run.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

// A clip of `seconds` at 1000 samples per second, every sample `value`.
ClipRef Constant(std::string name, double seconds, float value = 1.0f) {
    // The sample count is cut to a whole number: 0.5 s gives 500 samples.
    return MakeClip(std::move(name), std::vector<float>(static_cast<std::size_t>(seconds * 1000.0), value), 1000);
}

class AudioSourceTest : public testsupport::RuntimeFixture {
protected:
    // For an object without a parent, the name is also what the play record reports as its source.
    AudioSource& MakeSource(AudioSourceDesc desc = {}, std::string name = "Speaker") {
        SceneObject& object = SceneObject::Create(std::move(name));
        return object.AddComponent<AudioSource>(std::move(desc));
    }
    AudioSystem& Audio() { return AudioSystem::Current(); }
    // Stopping a sound does not take its record away, so the size counts the plays started so far.
    const std::deque<PlayRecord>& Records() { return Audio().NullOutput()->Records(); }
};

struct GainCase {
    const char* name;
    float volume;
    float scale;
    float master;
    bool mute;
    float expected;
};

TEST_F(AudioSourceTest, RecordedGainIsVolumeTimesScaleTimesMaster) {
    // Expected values are plain products, such as 0.12 x 1 x 0.5 = 0.06. A muted or zero-master
    // play still leaves a record, with gain 0.
    const GainCase cases[] = {
        {"full", 1.0f, 1.0f, 1.0f, false, 1.0f},
        {"quiet source", 0.12f, 1.0f, 1.0f, false, 0.12f},
        {"scaled one-shot", 0.5f, 0.5f, 1.0f, false, 0.25f},
        {"master halves it", 0.12f, 1.0f, 0.5f, false, 0.06f},
        {"paused game", 0.8f, 1.0f, 0.0f, false, 0.0f},
        {"muted", 1.0f, 1.0f, 1.0f, true, 0.0f},
    };
    ClipRef clip = Constant("beep", 0.2);
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource({.volume = c.volume, .mute = c.mute}, c.name);
        // Has to come before the play, because the record keeps the gain of the moment the sound
        // starts.
        Audio().SetMasterVolume(c.master);
        source.PlayOneShot(clip, c.scale);
        // Sources from earlier cases are still around, so the newest record is the one to look at.
        const PlayRecord* record = Audio().NullOutput()->Last();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->clip, "beep");
        EXPECT_EQ(record->source, c.name);
        EXPECT_TRUE(record->oneShot);
        EXPECT_NEAR(record->gain, c.expected, 1e-6f);
    }
}

TEST_F(AudioSourceTest, MainClipRecordNamesTheSourcePathAndIsNotAOneShot) {
    SceneObject& parent = SceneObject::Create("Sounds");
    AudioSource& source = parent.CreateChild("Music").AddComponent<AudioSource>(
        AudioSourceDesc{.clip = Constant("theme", 1.0), .volume = 0.4f, .loop = true});
    // Moves real time to 0.3 s before the play, so the record's timestamp is told apart from zero.
    Frames(3, 0.1f);
    source.Play();
    const PlayRecord* record = Audio().NullOutput()->Last();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->source, "Sounds/Music");
    EXPECT_FALSE(record->oneShot);
    EXPECT_NEAR(record->gain, 0.4f, 1e-6f);
    EXPECT_NEAR(record->realTime, 0.3, 1e-6);
}

TEST_F(AudioSourceTest, MissingOrEmptyClipPlaysNothing) {
    AudioSource& source = MakeSource();
    source.Play();
    source.PlayOneShot(nullptr);
    // A clip that exists but has no samples is treated like a missing one: no voice and no record.
    source.PlayOneShot(MakeClip("silence", {}, 1000));
    source.SetClip(MakeClip("empty", {}, 1000));
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.OneShots().empty());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Audio().ActiveVoices().empty());
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAtItsLengthInRealTime) {
    AudioSource& source = MakeSource({.clip = Constant("half", 0.5)});
    Rt().clock.timeScale = 0.0f;  // audio follows real time, not game time
    source.Play();
    // The frame it starts in does not count: it has not sounded yet.
    Frames(4, 0.1f);
    // Four frames bring it to 0.4 s of 0.5 s. The fifth reaches the end, where the voice is
    // dropped and Time goes back to 0.
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.4, 1e-6);
    Frames(1, 0.1f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndKeepsPlaying) {
    AudioSource& source = MakeSource({.clip = Constant("loop", 0.5), .loop = true});
    source.Play();
    Frames(7, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    // 0.7 s into a 0.5 s loop is 0.2 s into the second round.
    EXPECT_NEAR(source.Time(), 0.2, 1e-6);
}

TEST_F(AudioSourceTest, PitchSetsThePaceOfEveryVoiceOnTheSource) {
    struct Case {
        const char* name;
        float pitch;
        double expectedTime;  // into a 2 s clip after 0.4 s of real time
        bool oneShotLeft;     // a 0.5 s one-shot started with it
    };
    // Pitch scales the distance covered in 0.4 s. At 2.0 the main clip is at 0.8 s and the 0.5 s
    // one-shot is over after 0.25 s; at 0.5 both are only 0.2 s in. Pitches outside the limits are
    // clamped rather than refused.
    const Case cases[] = {
        {"normal", 1.0f, 0.4, true},
        {"an octave up", 2.0f, 0.8, false},
        {"half speed", 0.5f, 0.2, true},
        {"clamped low", 0.0f, 0.4 * AudioSource::kMinPitch, true},
        {"clamped high", 9.0f, 0.4 * AudioSource::kMaxPitch, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource({.clip = Constant("long", 2.0), .pitch = c.pitch}, c.name);
        source.Play();
        source.PlayOneShot(Constant("short", 0.5));
        Frames(4, 0.1f);
        EXPECT_NEAR(source.Time(), c.expectedTime, 1e-6);
        EXPECT_EQ(!source.OneShots().empty(), c.oneShotLeft);
        source.Stop();
    }
}

TEST_F(AudioSourceTest, APitchChangeMovesTheVoiceOnAtTheNewPace) {
    AudioSource& source = MakeSource({.clip = Constant("long", 2.0)});
    source.Play();
    Frames(2, 0.1f);
    source.SetPitch(1.5f);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    Frames(2, 0.1f);
    // The time already played keeps its old pace: 0.2 s at pitch 1, then 0.2 s at 1.5, which adds
    // 0.3.
    EXPECT_NEAR(source.Time(), 0.2 + 0.3, 1e-6);
}

TEST_F(AudioSourceTest, VoiceStartedDuringAFrameMovesOnlyFromItsStart) {
    AudioSource& source = MakeSource({.clip = Constant("long", 2.0)});
    // The source already exists during these frames, but their 0.2 s must not be added to a voice
    // that starts later.
    Frames(2, 0.1f);
    source.Play();
    Frames(1, 0.25f);
    EXPECT_NEAR(source.Time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainClipAndEndOnTheirOwn) {
    AudioSource& source = MakeSource({.clip = Constant("music", 5.0), .loop = true});
    source.Play();
    source.PlayOneShot(Constant("pop", 0.15));
    // The same sound again adds a second voice instead of restarting the first.
    source.PlayOneShot(Constant("pop", 0.15));
    source.PlayOneShot(Constant("ding", 0.35));
    EXPECT_EQ(source.OneShots().size(), 3u);
    EXPECT_EQ(Audio().ActiveVoices().size(), 4u);
    Frames(2, 0.1f);
    // After 0.2 s both 0.15 s pops are over, while the 0.35 s ding has 0.15 s left and ends within
    // the next two frames.
    ASSERT_EQ(source.OneShots().size(), 1u);
    EXPECT_EQ(source.OneShots()[0].clip->Name(), "ding");
    Frames(2, 0.1f);
    EXPECT_TRUE(source.OneShots().empty());
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsStillPlayingFollowAVolumeChange) {
    AudioSource& source = MakeSource({.volume = 0.5f});
    Audio().SetMasterVolume(0.5f);
    source.PlayOneShot(Constant("voice", 1.0), 0.8f);
    // 0.5 x 0.8 x 0.5 = 0.2. After the volume change the same voice must give 0.25 x 0.8 x 0.5 =
    // 0.1, so it keeps its own scale and takes the source's volume afresh.
    EXPECT_NEAR(Records().back().gain, 0.2f, 1e-6f);
    source.SetVolume(0.25f);
    const std::vector<MixVoice> voices = Audio().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_NEAR(voices[0].gain, 0.25f * 0.8f * 0.5f, 1e-6f);
}

TEST_F(AudioSourceTest, StopEndsTheMainClipAndEveryOneShot) {
    AudioSource& source = MakeSource({.clip = Constant("music", 5.0), .loop = true});
    source.Play();
    source.PlayOneShot(Constant("pop", 1.0));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.OneShots().empty());
    EXPECT_TRUE(Audio().ActiveVoices().empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilResumed) {
    AudioSource& source = MakeSource({.clip = Constant("music", 5.0)});
    source.Play();
    source.PlayOneShot(Constant("pop", 1.0));
    Frames(2, 0.1f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Audio().ActiveVoices().empty());
    // Half a second passes while paused, yet the position has to stay at 0.2 s.
    Frames(5, 0.1f);
    EXPECT_NEAR(source.Time(), 0.2, 1e-6);
    source.UnPause();
    Frames(1, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.3, 1e-6);
    // A voice's position counts clip samples, not seconds: 0.3 s at 1000 per second is 300. The
    // one-shot was held by the pause as well.
    EXPECT_NEAR(source.OneShots().at(0).position, 300.0, 1e-3);
    // Play on a clip that is already running starts it over, unlike UnPause.
    source.Play();
    EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioSourceTest, LosingActiveOrEnabledStopsItAndPlayOnCreatePlaysAgain) {
    SceneObject& object = SceneObject::Create("Radio");
    AudioSource& source =
        object.AddComponent<AudioSource>(AudioSourceDesc{.clip = Constant("music", 5.0), .loop = true, .playOnCreate = true});
    EXPECT_TRUE(source.IsPlaying());
    source.PlayOneShot(Constant("pop", 1.0));

    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.OneShots().empty());
    // Play calls on an inactive object are dropped, not saved up, and add nothing to the records
    // counted at the end.
    source.Play();
    source.PlayOneShot(Constant("pop", 1.0));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.OneShots().empty());

    // Becoming active again starts the main clip because of playOnCreate; the one-shot does not
    // come back.
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Records().size(), 3u);  // created, the one-shot, reactivated
}

TEST_F(AudioSourceTest, PlayOnCreateWaitsForTheTreeToBePlaced) {
    Rt().BeginBuild();
    AudioSource& source = MakeSource({.clip = Constant("music", 5.0), .playOnCreate = true});
    // Between BeginBuild and EndBuild the start is held back, though the component has already
    // been added.
    EXPECT_FALSE(source.IsPlaying());
    Rt().EndBuild();
    EXPECT_TRUE(source.IsPlaying());

    AudioSource& quiet = MakeSource({.clip = Constant("music", 5.0)}, "Quiet");
    EXPECT_FALSE(quiet.IsPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource& source = MakeSource({.clip = Constant("a", 5.0)});
    source.Play();
    source.SetClip(Constant("b", 5.0));
    EXPECT_FALSE(source.IsPlaying());
    // Setting a clip does not start it, so a second Play is needed to hear the new one.
    source.Play();
    EXPECT_EQ(source.MainVoice()->clip->Name(), "b");
}

TEST_F(AudioSourceTest, VolumesAreClampedToTheUnitRange) {
    AudioSource& source = MakeSource({.volume = 3.0f});
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-0.5f);
    EXPECT_EQ(source.Volume(), 0.0f);
    Audio().SetMasterVolume(2.0f);
    EXPECT_EQ(Audio().MasterVolume(), 1.0f);
    Audio().SetMasterVolume(-1.0f);
    EXPECT_EQ(Audio().MasterVolume(), 0.0f);
    // Volume and master go back to 1 so that the zero gain below can come only from the negative
    // scale, which is clamped to 0.
    source.SetVolume(1.0f);
    Audio().SetMasterVolume(1.0f);
    source.PlayOneShot(Constant("pop", 1.0), -2.0f);
    EXPECT_EQ(Records().back().gain, 0.0f);
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheRegistry) {
    AudioSource& kept = MakeSource({}, "Kept");
    SceneObject& gone = SceneObject::Create("Gone");
    gone.AddComponent<AudioSource>(AudioSourceDesc{.clip = Constant("music", 5.0), .playOnCreate = true});
    EXPECT_EQ(Audio().Sources().size(), 2u);
    SceneObject::Destroy(gone);
    Frames(1);
    ASSERT_EQ(Audio().Sources().size(), 1u);
    // Comparing addresses shows that the right source was kept, not merely that one is left.
    EXPECT_EQ(Audio().Sources()[0], &kept);
    EXPECT_TRUE(Audio().ActiveVoices().empty());
}

TEST_F(AudioSourceTest, EachRuntimeHasItsOwnAudioSystem) {
    MakeSource({.clip = Constant("music", 5.0), .playOnCreate = true});
    Audio().SetMasterVolume(0.0f);
    AudioSystem* first = &Audio();
    EXPECT_EQ(Rt().FindSystem<AudioSystem>(), first);
    Restart();
    // FindSystem only looks, while Current makes the system when there is none. This check
    // therefore has to come before the first Audio call after the restart.
    EXPECT_EQ(Rt().FindSystem<AudioSystem>(), nullptr);
    EXPECT_EQ(Audio().MasterVolume(), 1.0f);
    EXPECT_TRUE(Audio().Sources().empty());
    EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace engine
