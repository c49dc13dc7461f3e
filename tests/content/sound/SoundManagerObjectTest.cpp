/*
 * Builds a sound manager on a new scene object and checks the result from outside. One test walks
 * the clip fields, the other the audio sources, and both use tables that pair a field name with a
 * pointer to member, so a failure names the field it came from. The runtime fixture has to be up
 * first, because the builder creates scene objects and the last check reads the current audio
 * system.
 */
#include "content/sound/SoundManagerObject.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"

namespace content {
namespace {

using game::SoundManager;

class SoundManagerObjectTest : public testsupport::RuntimeFixture {};

TEST_F(SoundManagerObjectTest, FillsEveryClipWithADifferentGeneratedSound) {
    SoundManager& sm = BuildSoundManager(engine::SceneObject::Create("SoundManager"));
    // A clip field missing from this table goes unchecked, so a field added to the manager needs a
    // row here too.
    const std::pair<const char*, engine::ClipRef SoundManager::*> clips[] = {
        {"buttonClickClip", &SoundManager::buttonClickClip}, {"coinPopClip", &SoundManager::coinPopClip},
        {"coinPickClip", &SoundManager::coinPickClip}, {"purchaseClip", &SoundManager::purchaseClip},
        {"levelCompleteClip", &SoundManager::levelCompleteClip}, {"levelfailedClip", &SoundManager::levelfailedClip},
        {"coinsCounting", &SoundManager::coinsCounting}, {"bipClip", &SoundManager::bipClip},
        {"beepClip", &SoundManager::beepClip}, {"changePieceClip", &SoundManager::changePieceClip},
        {"cameraShutterClip", &SoundManager::cameraShutterClip}, {"upgradeClip", &SoundManager::upgradeClip},
        {"three", &SoundManager::three}, {"two", &SoundManager::two}, {"one", &SoundManager::one},
        {"go", &SoundManager::go}, {"MaleThanku", &SoundManager::MaleThanku},
        {"FemaleThanku", &SoundManager::FemaleThanku}, {"MaleScream", &SoundManager::MaleScream},
        {"FemaleScream", &SoundManager::FemaleScream}, {"CallTaxiMan", &SoundManager::CallTaxiMan},
        {"CallTaxiFemale", &SoundManager::CallTaxiFemale}, {"SlowDownMale", &SoundManager::SlowDownMale},
        {"SlowDownFemale", &SoundManager::SlowDownFemale}, {"CrazyMale", &SoundManager::CrazyMale},
        {"CrazyFemale", &SoundManager::CrazyFemale}, {"checkpointSound", &SoundManager::checkpointSound},
    };
    // Raw pointers are compared, so two fields that share one clip object fail at the second
    // insert, which returns false.
    std::set<const engine::AudioClip*> distinct;
    for (const auto& [field, member] : clips) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(sm.*member);
        EXPECT_TRUE(distinct.insert((sm.*member).get()).second);
    }
    EXPECT_FALSE(engine::Log::Contains("no generated clip"));
}

TEST_F(SoundManagerObjectTest, SourcesAreChildObjectsWithTheirMusicSettings) {
    SoundManager& sm = BuildSoundManager(engine::SceneObject::Create("SoundManager"));
    struct Case {
        const char* field;
        engine::Ref<engine::AudioSource> SoundManager::*source;
        bool hasClip, loop, playing;
    };
    // After the build the background music is the one source already playing. The plain sound
    // source starts with no clip, and the horn has a clip but does not loop.
    const Case cases[] = {
        {"bgAudioSource", &SoundManager::bgAudioSource, true, true, true},
        {"stuntmodeSound", &SoundManager::stuntmodeSound, true, true, false},
        {"mainMenuSound", &SoundManager::mainMenuSound, true, true, false},
        {"soundsAudioSource", &SoundManager::soundsAudioSource, false, false, false},
        {"Horn", &SoundManager::Horn, true, false, false},
    };
    std::set<engine::SceneObject*> objects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::AudioSource* source = (sm.*c.source).Get();
        ASSERT_NE(source, nullptr);
        // Compares addresses, so the source must be a direct child of the manager, not a deeper
        // descendant.
        EXPECT_EQ(source->ObjectTransform().Parent(), &sm.ObjectTransform());
        // A second source on the same object would make this insert return false.
        EXPECT_TRUE(objects.insert(&source->Object()).second);
        EXPECT_EQ(static_cast<bool>(source->Clip()), c.hasClip);
        EXPECT_EQ(source->Looping(), c.loop);
        EXPECT_EQ(source->IsPlaying(), c.playing);
        EXPECT_GT(source->Volume(), 0.0f);
    }
    // The table has just shown the horn silent, so this call is what must put its clip last in the
    // null output.
    sm.Horn->Play();
    EXPECT_EQ(engine::AudioSystem::Current().NullOutput()->Last()->clip, "Horn");
}

}  // namespace
}  // namespace content
