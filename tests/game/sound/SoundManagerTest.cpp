/*
 * Checks the sound manager through what reaches the audio system's null output, which keeps a
 * record of each play with its clip, source and gain. LoadMenu loads a scene whose build function
 * creates the manager, then hands back the shared instance. Tests call its operations and read the
 * newest record, the list of running one-shots or a source's volume. One group covers the
 * manager's life across scene loads, the others its volumes, one-shots, stops and stored settings.
 */
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include "content/sound/SoundManagerObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/DatabaseManager.h"
#include "tests/support/RuntimeFixture.h"

namespace game {
namespace {

using engine::AudioSystem;
using engine::PlayRecord;

class SoundManagerTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The build function runs on each load of the menu, so a second load creates a second
        // manager, which the duplicate test relies on.
        Rt().scenes.Register({.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) {
                                  content::BuildSoundManager(engine::SceneObject::Create("SoundManager"));
                              }, .aliases = {}});
        // Builds nothing, so a manager found after this scene loads must have survived from the
        // menu.
        Rt().scenes.Register({.name = "_GamePlay", .buildIndex = 2, .build = [](engine::Scene&) {}, .aliases = {}});
    }

    SoundManager& LoadMenu() {
        // The load completes at the end of one frame; the manager's first frame is the next.
        Rt().scenes.Load("_MainMenu");
        Frames(2);
        EXPECT_TRUE(SoundManager::instance);
        return *SoundManager::instance;
    }

    const std::deque<PlayRecord>& Records() { return AudioSystem::Current().NullOutput()->Records(); }
    // The newest record is at the back, so call this straight after the play being checked.
    const PlayRecord& Last() {
        EXPECT_FALSE(Records().empty());
        return Records().back();
    }
    // Counts over all records the output holds, not just those since the last call.
    long Count(std::string_view clip) {
        return std::count_if(Records().begin(), Records().end(), [&](const PlayRecord& r) { return r.clip == clip; });
    }
};

TEST_F(SoundManagerTest, LoadingTheMenuAgainKeepsOnlyTheFirstManager) {
    SoundManager& first = LoadMenu();
    // A volume of 0.3 marks the first manager; finding it again after the reload shows that its
    // state was kept as well as its address.
    first.SetSoundFx(0.3f);
    EXPECT_TRUE(first.Object().OwnerScene().IsPersistent());

    Rt().scenes.Load("_MainMenu");
    Frames(2);
    const std::vector<SoundManager*> managers = Rt().FindObjectsOfType<SoundManager>(true);
    // An ASSERT, because the next line indexes the vector and must not run if it is empty.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
    EXPECT_EQ(SoundManager::instance.Get(), &first);
    EXPECT_FLOAT_EQ(first.soundsAudioSource->Volume(), 0.3f);
    // The copy went before its own music could start over the first one's.
    EXPECT_EQ(Count("RideMusic"), 1);
    // Five sources belong to the one remaining manager; sources left behind by the removed copy
    // would raise the count.
    EXPECT_EQ(AudioSystem::Current().Sources().size(), 5u);
}

TEST_F(SoundManagerTest, SurvivesLoadingAnotherScene) {
    SoundManager& sm = LoadMenu();
    Rt().scenes.Load("_GamePlay");
    Frames(2);
    ASSERT_EQ(SoundManager::instance.Get(), &sm);
    EXPECT_TRUE(sm.bgAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, VoiceVolumeStaysForLaterClipsUntilSetAgain) {
    SoundManager& sm = LoadMenu();
    // The manager's effects volume becomes the gain of each later one-shot: 0.12 here at full
    // master volume.
    sm.SetSoundFx(0.12f);
    sm.PlayOneShotClip(sm.MaleScream);
    EXPECT_EQ(Last().clip, "MaleScream");
    EXPECT_EQ(Last().source, "SoundManager/Effects");
    EXPECT_TRUE(Last().oneShot);
    EXPECT_NEAR(Last().gain, 0.12f, 1e-6f);

    // Frames pass between the two clips to show that the volume belongs to the source and does not
    // lapse after the first play.
    Frames(3);
    sm.PlayButtonSound();
    EXPECT_EQ(Last().clip, "ButtonClick");
    EXPECT_NEAR(Last().gain, 0.12f, 1e-6f);

    sm.SetSoundFx(0.5f);
    sm.PlayButtonSound();
    EXPECT_NEAR(Last().gain, 0.5f, 1e-6f);
}

TEST_F(SoundManagerTest, MasterVolumeIsPartOfTheGain) {
    SoundManager& sm = LoadMenu();
    sm.SetSoundFx(0.4f);
    // The gain is the source volume times the master volume: 0.4 * 0.5 = 0.2.
    AudioSystem::Current().SetMasterVolume(0.5f);
    sm.PlaySfx(sm.coinPickClip);
    EXPECT_NEAR(Last().gain, 0.2f, 1e-6f);
    AudioSystem::Current().SetMasterVolume(0.0f);  // paused
    sm.PlayButtonSound();
    // A play at master volume zero is still recorded, with a gain of exactly zero, so silence is
    // not the same as no play.
    EXPECT_EQ(Last().gain, 0.0f);
}

TEST_F(SoundManagerTest, EveryOneShotOperationPlaysOnceOnTheEffectsSourceAtScaleOne) {
    using Play = void (SoundManager::*)(const engine::ClipRef&);
    // Member function pointers let one loop hold all three entry points to the same behaviour.
    const std::pair<const char*, Play> operations[] = {
        {"PlaySfx", &SoundManager::PlaySfx},
        {"PlayOneShotClip", &SoundManager::PlayOneShotClip},
        {"PlayUISound", &SoundManager::PlayUISound},
    };
    SoundManager& sm = LoadMenu();
    sm.SetSoundFx(0.7f);
    for (const auto& [name, play] : operations) {
        SCOPED_TRACE(name);
        // No frame runs between the rounds, so earlier one-shots are still listed; the check is on
        // growth by one, not on a total.
        const std::size_t before = sm.soundsAudioSource->OneShots().size();
        (sm.*play)(sm.coinPopClip);
        EXPECT_EQ(sm.soundsAudioSource->OneShots().size(), before + 1);
        EXPECT_EQ(Last().clip, "CoinPop");
        // Equal to the source volume of 0.7, which shows that the operation adds no scale of its
        // own.
        EXPECT_NEAR(Last().gain, 0.7f, 1e-6f);
    }
}

TEST_F(SoundManagerTest, MissingClipPlaysNothing) {
    SoundManager& sm = LoadMenu();
    sm.MaleScream = nullptr;
    // The background music has already been recorded by now, so the test compares with this count
    // instead of expecting zero.
    const std::size_t before = Records().size();
    sm.PlayOneShotClip(sm.MaleScream);
    sm.PlaySfx(nullptr);
    // The third route to a missing clip: the button sound takes its clip from the manager's own
    // field, while the two calls above receive theirs as an argument.
    sm.buttonClickClip = nullptr;
    sm.PlayButtonSound();
    EXPECT_EQ(Records().size(), before);
    EXPECT_TRUE(sm.soundsAudioSource->OneShots().empty());
}

TEST_F(SoundManagerTest, StopAllBgSoundsStopsOnlyTheBackgroundMusic) {
    SoundManager& sm = LoadMenu();
    // These two are started by hand so that the test can tell that they are left running.
    sm.stuntmodeSound->Play();
    sm.mainMenuSound->Play();
    sm.PlaySfx(sm.levelCompleteClip);
    ASSERT_TRUE(sm.bgAudioSource->IsPlaying());
    sm.stopAllbgSounds();
    EXPECT_FALSE(sm.bgAudioSource->IsPlaying());
    EXPECT_TRUE(sm.stuntmodeSound->IsPlaying());
    EXPECT_TRUE(sm.mainMenuSound->IsPlaying());
    EXPECT_EQ(sm.soundsAudioSource->OneShots().size(), 1u);
}

TEST_F(SoundManagerTest, StopOneShotClipStopsOnlyTheEffects) {
    SoundManager& sm = LoadMenu();
    sm.PlaySfx(sm.levelCompleteClip);
    // Two clips are running, so the stop must clear the whole list and not just the latest one.
    sm.PlaySfx(sm.coinsCounting);
    sm.StopOneShotClip();
    EXPECT_TRUE(sm.soundsAudioSource->OneShots().empty());
    EXPECT_TRUE(sm.bgAudioSource->IsPlaying());
}

TEST_F(SoundManagerTest, VolumeOperationsSetTheirSource) {
    using Set = void (SoundManager::*)(float);
    // Pairs a setter with a pointer to the source member it should change. Two of the rows share
    // the background source.
    struct Case {
        const char* name;
        Set set;
        engine::Ref<engine::AudioSource> SoundManager::*source;
    };
    const Case cases[] = {
        {"SetSoundFx", &SoundManager::SetSoundFx, &SoundManager::soundsAudioSource},
        {"SetMusicFx", &SoundManager::SetMusicFx, &SoundManager::bgAudioSource},
        {"setBgVolume", &SoundManager::setBgVolume, &SoundManager::bgAudioSource},
    };
    SoundManager& sm = LoadMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources return to 0.9 in each round, so a setter that reached the wrong one would
        // show up against the 0.25 that follows.
        sm.SetSoundFx(0.9f);
        sm.SetMusicFx(0.9f);
        (sm.*c.set)(0.25f);
        EXPECT_FLOAT_EQ((sm.*c.source)->Volume(), 0.25f);
        // Picks the source that the current setter must leave alone.
        const auto& other = c.source == &SoundManager::bgAudioSource ? sm.soundsAudioSource : sm.bgAudioSource;
        EXPECT_FLOAT_EQ(other->Volume(), 0.9f);
        (sm.*c.set)(1.5f);
        // A request of 1.5 is limited to 1.0.
        EXPECT_FLOAT_EQ((sm.*c.source)->Volume(), 1.0f);
    }
}

TEST_F(SoundManagerTest, BackgroundVolumeComesFromTheStoredSoundSettingBeforeTheFirstFrame) {
    engine::Prefs().SetInt("CF1", 1);  // not the first start, which would store 0.5
    engine::Prefs().SetFloat("SoundVol", 0.3f);
    // Must exist before the menu loads, because the manager takes the background volume from it
    // while starting.
    engine::SceneObject::Create("DatabaseManager").AddComponent<DatabaseManager>();
    SoundManager& sm = LoadMenu();
    EXPECT_FLOAT_EQ(sm.bgAudioSource->Volume(), 0.3f);
    // The stored 0.3 reaches the background source alone; this one keeps its 0.5.
    EXPECT_FLOAT_EQ(sm.stuntmodeSound->Volume(), 0.5f);
}

TEST_F(SoundManagerTest, WithoutADatabaseManagerTheBackgroundKeepsItsOwnVolume) {
    // The preference is stored but no DatabaseManager exists to supply it, so the source keeps
    // 0.5.
    engine::Prefs().SetFloat("SoundVol", 0.3f);
    SoundManager& sm = LoadMenu();
    EXPECT_FLOAT_EQ(sm.bgAudioSource->Volume(), 0.5f);
}

}  // namespace
}  // namespace game
