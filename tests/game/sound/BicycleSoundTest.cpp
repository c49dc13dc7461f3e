/*
 * Rides a simulated bicycle on flat ground and checks the volume and pitch its sound component
 * gives to the chain, freewheel, tyres and wind. The sources loop from the moment they are
 * created, so what is heard shows in their volume and not in whether they play. The fixture wires
 * a sound object to the bike, pedals or coasts for a while, and then compares levels with the
 * riding state or with earlier readings. The last tests cover the stored sound setting and a
 * component left without its parts.
 */
#include "game/sound/BicycleSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/packages/bike_physics/BikeFixture.h"

namespace game {
namespace {

using engine::AudioSource;

// A bicycle on flat ground with its sound beside it; every source loops a second of hum.
class BicycleSoundTest : public biketest::BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        sound = &MakeSound();
        Frames(1);
    }
    // The component is added first and wired up afterwards, before a frame runs. The scene owns
    // the object, so the returned reference stays good while the scene does.
    BicycleSound& MakeSound() {
        engine::SceneObject& object = engine::SceneObject::Create("BicycleSound");
        BicycleSound& made = object.AddComponent<BicycleSound>();
        made.bike = bike;
        made.chain = Loop(object, "Chain");
        made.freewheel = Loop(object, "Freewheel");
        made.tyres = Loop(object, "Tyres");
        made.wind = Loop(object, "Wind");
        return made;
    }
    static engine::Ref<AudioSource> Loop(engine::SceneObject& parent, const std::string& name) {
        // A thousand samples at a thousand per second make a clip of exactly one second, with a
        // constant level.
        return parent.CreateChild(name).AddComponent<AudioSource>(engine::AudioSourceDesc{
            .clip = engine::MakeClip(name, std::vector<float>(1000, 0.5f), 1000), .loop = true, .playOnCreate = true});
    }
    void Coast(float seconds) { Pedal(seconds, 0.0f); }
    // Goes through the current sound, so after a test swaps in another one this returns the new
    // sources.
    std::vector<AudioSource*> Sources() const {
        return {sound->chain.Get(), sound->freewheel.Get(), sound->tyres.Get(), sound->wind.Get()};
    }

    BicycleSound* sound = nullptr;
};

struct WorkCase {
    const char* name;
    float pedal;  // held for the last second, after four seconds at full pedal
    bool hidden;  // the bicycle's object switched off (a failed ride hides it)
    bool chain, freewheel, tyres;
};

class BicycleSoundWorkTest : public BicycleSoundTest, public ::testing::WithParamInterface<WorkCase> {};

// Four seconds at full pedal bring the bicycle up to speed, and the last second is long enough for
// the volumes to settle into the state being tested. A volume of 0.05 is the line between sounding
// and silent.
TEST_P(BicycleSoundWorkTest, EachPartSoundsOnlyWhileItWorks) {
    const WorkCase& c = GetParam();
    Pedal(4.0f);
    // Only the bicycle is hidden. The sound sits on an object of its own and keeps running, so it
    // has to go quiet by itself.
    if (c.hidden) bikeObject->SetActive(false);
    Pedal(1.0f, c.pedal);
    EXPECT_EQ(sound->chain->Volume() > 0.05f, c.chain) << sound->chain->Volume();
    EXPECT_EQ(sound->freewheel->Volume() > 0.05f, c.freewheel) << sound->freewheel->Volume();
    EXPECT_EQ(sound->tyres->Volume() > 0.05f, c.tyres) << sound->tyres->Volume();
    // Never past the loudest levels the scene gives.
    EXPECT_LE(sound->chain->Volume(), sound->chainVolume + 1e-6f);
    EXPECT_LE(sound->freewheel->Volume(), sound->freewheelVolume + 1e-6f);
    EXPECT_LE(sound->tyres->Volume(), sound->tyresVolume + 1e-6f);
    EXPECT_LE(sound->wind->Volume(), sound->windVolume + 1e-6f);
}

// Chain and freewheel take turns, depending on whether the pedals drive. The hidden case still
// holds the pedal down, which shows that hiding silences the parts regardless of input.
INSTANTIATE_TEST_SUITE_P(Cases, BicycleSoundWorkTest,
                         ::testing::Values(WorkCase{"pedalling", 1.0f, false, true, false, true},
                                           WorkCase{"coasting", 0.0f, false, false, true, true},
                                           WorkCase{"hidden", 1.0f, true, false, false, false}),
                         [](const ::testing::TestParamInfo<WorkCase>& param) { return std::string(param.param.name); });

TEST_F(BicycleSoundTest, StandingStillIsSilent) {
    RunSeconds(1.0f);
    for (AudioSource* source : Sources()) {
        // Silence comes from the volume alone; the loops go on playing underneath.
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_LT(source->Volume(), 1e-3f);
    }
}

TEST_F(BicycleSoundTest, TheChainIsLouderPushedHarderAndHigherAtAFasterCadence) {
    // Half pedal holds half the cruising speed, still pedalling.
    Pedal(4.0f, 0.5f);
    // Makes sure the pedals really turn, as the comparisons below would mean little otherwise.
    ASSERT_GT(bike->Cadence(), 40.0f);
    const float gentle = sound->chain->Volume();
    // Pitch is the cadence divided by the clip's own: with a clip cadence of 80, pedalling at 60
    // plays it at 0.75.
    EXPECT_NEAR(sound->chain->Pitch(), bike->Cadence() / sound->chainCadence, 0.05f);

    Pedal(4.0f);
    ASSERT_GT(bike->Cadence(), 40.0f);
    const float hard = sound->chain->Volume();
    const float cruisePitch = sound->chain->Pitch();
    // The gentle ride is the yardstick, so the test does not depend on the absolute volume set for
    // the chain.
    EXPECT_GT(hard, 1.2f * gentle);
    // The clip's own pace is the scene's cadence, 80 turns a minute by default.
    EXPECT_NEAR(cruisePitch, bike->Cadence() / sound->chainCadence, 0.05f);

    // A boost spins the pedals faster than cruising does.
    bike->shift = true;
    Pedal(2.0f);
    // Multiplying the pitch by the clip's cadence gives the cruising cadence back. At a pitch of
    // 0.9 and a clip cadence of 80 that is 72, so the boost has to spin above 79.2.
    ASSERT_GT(bike->Cadence(), 1.1f * cruisePitch * sound->chainCadence);
    EXPECT_GT(sound->chain->Pitch(), 1.1f * cruisePitch);
    EXPECT_GE(sound->chain->Volume(), hard);
}

TEST_F(BicycleSoundTest, TyresAndWindRiseWithSpeedAndTheFreewheelSlowsWithIt) {
    Pedal(1.0f);
    const float slowTyres = sound->tyres->Volume();
    const float slowWind = sound->wind->Volume();
    Pedal(4.0f);
    EXPECT_GT(sound->tyres->Volume(), slowTyres);
    EXPECT_GT(sound->wind->Volume(), slowWind);

    // Still close to full speed, so the ticking measured here is the fast end of the comparison.
    Coast(1.0f);
    const float fastTicks = sound->freewheel->Pitch();
    ASSERT_GT(sound->freewheel->Volume(), 0.05f);
    // Rolling to a stop, the ticking slows and fades.
    float lastPitch = fastTicks;
    float lastVolume = sound->freewheel->Volume();
    // Steps a second at a time until the bicycle has nearly stopped. The small margins forgive
    // rounding when two readings are equal.
    while (bike->ForwardSpeed() > 1.0f) {
        Coast(1.0f);
        EXPECT_LE(sound->freewheel->Pitch(), lastPitch + 1e-4f);
        EXPECT_LE(sound->freewheel->Volume(), lastVolume + 1e-4f);
        lastPitch = sound->freewheel->Pitch();
        lastVolume = sound->freewheel->Volume();
    }
    // Guards against a pitch that never rises yet hardly falls, which the loop alone would accept.
    EXPECT_LT(lastPitch, 0.5f * fastTicks);
}

TEST_F(BicycleSoundTest, TheStoredSoundToggleMutesTheBicycle) {
    for (AudioSource* source : Sources()) EXPECT_FALSE(source->Muted());
    // Stored before the second sound is made, which then replaces the first as the one Sources
    // looks at.
    engine::Prefs().SetInt("SoundVal", 0);
    sound = &MakeSound();
    Frames(1);
    for (AudioSource* source : Sources()) EXPECT_TRUE(source->Muted());
}

TEST_F(BicycleSoundTest, WithoutItsSourcesOrABicycleItSaysSoAndRunsOn) {
    // Empties the log so that lines left from setting up the fixture cannot satisfy the checks.
    engine::Log::Clear();
    engine::SceneObject& object = engine::SceneObject::Create("Bare");
    BicycleSound& bare = object.AddComponent<BicycleSound>();
    // Only the tyres are supplied, so the missing chain must be reported and the tyres must not.
    bare.tyres = Loop(object, "Tyres");
    Pedal(1.0f);
    EXPECT_TRUE(engine::Log::Contains("BicycleSound: no bicycle to follow"));
    EXPECT_TRUE(engine::Log::Contains("BicycleSound: chain is not set in the scene"));
    EXPECT_FALSE(engine::Log::Contains("BicycleSound: tyres"));
    // With no bicycle to take a speed from, the one source that is present stays at zero volume.
    EXPECT_EQ(bare.tyres->Volume(), 0.0f);
}

}  // namespace
}  // namespace game
