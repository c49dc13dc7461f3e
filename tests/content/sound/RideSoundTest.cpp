/*
 * Starts real rides and checks what can be heard, in two ways. Listen captures the mixed output
 * over a stretch of riding and reduces it to a level, while Sounding and Music ask the audio
 * system which clips are playing at that moment. Start has to come before the tests use the ride,
 * bicycle and ambience pointers, and preferences that shape a ride are set before it.
 */
#include "content/sound/RideSoundObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/sound/ClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/sound/BicycleSound.h"
#include "game/sound/CityAmbience.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/support/RuntimeFixture.h"

namespace content {
namespace {

using engine::AudioSystem;
using game::GamePlayScript;
using game::SoundManager;

// The largest absolute sample and the root mean square of a capture; both stay 0 when nothing was
// captured.
struct Level {
    float peak = 0.0f;
    double rms = 0.0;
};

// The real ride, as `pedicab --scene CityDay` starts it, heard through the null output.
class RideSoundTest : public testsupport::RuntimeFixture {
protected:
    // Returns void because the ASSERT macros need it. Calling it again loads another city and
    // points the three members at the new scene's objects. The closing second and a half lets the
    // sound settle before a test measures it.
    void Start(const std::string& city = "CityDay") {
        RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", 0);
        Rt().scenes.LoadNow(city);
        Frames(10);
        ride = GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        bike = Rt().FindObjectOfType<game::BicycleSound>();
        ambience = Rt().FindObjectOfType<game::CityAmbience>();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(ambience, nullptr);
        RunSeconds(1.5f);
    }
    // Works only while the audio system runs on the null output, since the pointer is dereferenced
    // unchecked.
    engine::NullAudioOutput& Output() { return *AudioSystem::Current().NullOutput(); }
    // Rides `seconds` with the pedal held at `pedal` and returns the level of what sounded.
    Level Listen(float seconds, float pedal = 0.0f) {
        Rt().input.SetVirtualAxis("Vertical", pedal);
        // Asks for a second more than is ridden, such as 5 for a ride of 4.
        Output().StartCapture(22050, seconds + 1.0);
        RunSeconds(seconds);
        Output().StopCapture();
        Level level;
        const std::vector<float>& s = Output().Captured();
        for (float v : s) {
            level.peak = std::max(level.peak, std::abs(v));
            // Holds the sum of squares until the loop is done. Samples 0.5 and -0.5 sum to 0.5,
            // and half of that has the root 0.5.
            level.rms += static_cast<double>(v) * v;
        }
        level.rms = s.empty() ? 0.0 : std::sqrt(level.rms / static_cast<double>(s.size()));
        return level;
    }
    // The gain at which `clip` sounds now on the source at `path`; 0 when it does not.
    float Sounding(const std::string& clip, const std::string& path) {
        for (engine::AudioSource* source : AudioSystem::Current().Sources()) {
            if (source->Object().Path() != path || source->Muted() || source->IsPaused()) continue;
            if (const auto& voice = source->MainVoice(); voice && voice->clip->Name() == clip)
                return AudioSystem::Current().EffectiveGain(*source, *voice);
        }
        return 0.0f;
    }
    // The music clips sounding now.
    std::vector<std::string> Music() {
        std::vector<std::string> out;
        for (const engine::MixVoice& v : AudioSystem::Current().ActiveVoices())
            if (v.gain > 0.0f && std::find(std::begin(ClipLibrary::kMusic), std::end(ClipLibrary::kMusic),
                                           v.clip->Name()) != std::end(ClipLibrary::kMusic))
                out.push_back(v.clip->Name());
        return out;
    }

    // Borrowed from the running scene and not owned; they are stale after a teardown until Start
    // runs again.
    GamePlayScript* ride = nullptr;
    game::BicycleSound* bike = nullptr;
    game::CityAmbience* ambience = nullptr;
};

TEST_F(RideSoundTest, TheRidesMusicAndPedallingReachTheMixer) {
    Start();
    EXPECT_EQ(Music(), std::vector<std::string>{"RideMusic"});
    EXPECT_GT(Sounding("RideMusic", "SoundManager/BackgroundMusic"), 0.0f);
    // Measured before any pedalling, as the level that riding has to exceed.
    const Level standing = Listen(1.0f);
    EXPECT_EQ(Sounding("PedalChain", "RideSound/Bicycle/Chain"), 0.0f);

    const Level riding = Listen(4.0f, 1.0f);
    ASSERT_GT(game::SpawnHandler::_carcontroller->Cadence(), 30.0f);
    EXPECT_GT(Sounding("PedalChain", "RideSound/Bicycle/Chain"), 0.05f);
    EXPECT_GT(Sounding("TyreRoll", "RideSound/Bicycle/Tyres"), 0.02f);
    EXPECT_GT(Sounding("RideMusic", "SoundManager/BackgroundMusic"), 0.0f);
    // The ride is heard, never clipped, and a little louder on the move than standing.
    EXPECT_GT(standing.rms, 0.01);
    EXPECT_GT(riding.rms, 0.02);
    EXPECT_GT(riding.rms, standing.rms);
    EXPECT_LT(riding.peak, 0.9f);
}

TEST_F(RideSoundTest, TheHornSoundsOverTheRide) {
    Start();
    // Drops the plays recorded during the start, so a horn found below comes from this key press.
    Output().ClearRecords();
    Rt().input.PressKey("h");
    Frames(1);
    Rt().input.ReleaseKey("h");
    const engine::PlayRecord* horn = Output().Last("Horn");
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->source, "SoundManager/Horn");
    EXPECT_GT(horn->gain, Sounding("RideMusic", "SoundManager/BackgroundMusic"));
}

TEST_F(RideSoundTest, PauseSilencesTheRideAndResumeBringsItBack) {
    Start();
    Listen(2.0f, 1.0f);
    ride->Pause();
    // The pedal is held during the pause as well, so the exact zero shows that input brings no
    // sound through.
    const Level paused = Listen(1.0f, 1.0f);
    EXPECT_EQ(paused.peak, 0.0f);
    ride->Resume();
    Frames(1);
    const Level resumed = Listen(2.0f, 1.0f);
    EXPECT_GT(resumed.rms, 0.02);
    EXPECT_EQ(Music(), std::vector<std::string>{"RideMusic"});
}

TEST_F(RideSoundTest, DayAndNightSoundApart) {
    Start("CityDay");
    RunSeconds(2.0f);
    EXPECT_EQ(ambience->wildlife->Clip()->Name(), "Birds");
    EXPECT_FALSE(ambience->rain);
    EXPECT_GT(Sounding("Birds", "RideSound/City/Wildlife"), 0.0f);
    // Copied as plain numbers because the second Start replaces the ambience object they are read
    // from.
    const float dayHum = ambience->humVolume, dayTraffic = ambience->trafficVolume;
    const float dayHumNow = ambience->hum->Volume();

    Start("CityNight");
    EXPECT_EQ(ambience->wildlife->Clip()->Name(), "Crickets");
    // A quieter city by night.
    EXPECT_LT(ambience->humVolume, dayHum);
    EXPECT_LT(ambience->trafficVolume, dayTraffic);
    // As long as the day city was given, so both hum volumes are read at the same age of the ride.
    RunSeconds(2.0f);
    EXPECT_GT(Sounding("Crickets", "RideSound/City/Wildlife"), 0.0f);
    EXPECT_LT(ambience->hum->Volume(), dayHumNow);
    // The night's rain comes with its sound and goes with it.
    ASSERT_TRUE(ambience->rain);
    // The source exists at night but is silent until the rain object is switched on.
    EXPECT_EQ(Sounding("Rain", "RideSound/City/Rain"), 0.0f);
    ride->rain->SetActive(true);
    RunSeconds(3.0f);
    EXPECT_GT(Sounding("Rain", "RideSound/City/Rain"), 0.05f);
    ride->rain->SetActive(false);
    RunSeconds(3.0f);
    // A faint remainder is accepted here, a tenth of the level asked for while it rains.
    EXPECT_LT(Sounding("Rain", "RideSound/City/Rain"), 0.005f);
}

TEST_F(RideSoundTest, TheMenusTogglesMuteWhatTheyName) {
    struct Case {
        int sound, music;
    };
    // With 1 and 0 the bicycle and the city sound without music, with 0 and 1 only the music is
    // left, and with both at 0 the capture has to be exactly silent.
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
        SCOPED_TRACE("SoundVal " + std::to_string(c.sound) + ", MusicVal " + std::to_string(c.music));
        // Set before Start, so the ride loads with the toggles in place, and set anew in each pass
        // because the runtime is rebuilt in between.
        engine::Prefs().SetInt("SoundVal", c.sound);
        engine::Prefs().SetInt("MusicVal", c.music);
        Start();
        const Level riding = Listen(3.0f, 1.0f);
        EXPECT_EQ(Sounding("RideMusic", "SoundManager/BackgroundMusic") > 0.0f, c.music == 1);
        EXPECT_EQ(Sounding("PedalChain", "RideSound/Bicycle/Chain") > 0.0f, c.sound == 1);
        EXPECT_EQ(Sounding("CityHum", "RideSound/City/Hum") > 0.0f, c.sound == 1);
        EXPECT_EQ(SoundManager::instance->Horn->Muted(), c.sound == 0);
        EXPECT_EQ(riding.peak > 0.0f, c.sound == 1 || c.music == 1);
        // Each ride starts from scratch, as a run of the game would.
        TearDown();
        // The last pass sets up once more too, which leaves the framework's own TearDown a runtime
        // to take down.
        RuntimeFixture::SetUp();
    }
}

TEST_F(RideSoundTest, TheRidesMusicTakesOverFromTheMenusAndHandsBack) {
    // Start is not used here because the runtime has to pass through the menu first, with its
    // music already playing when the city loads.
    RegisterAll(Rt());
    Rt().scenes.LoadNow("_MainMenu");
    Frames(10);
    EXPECT_EQ(Music(), std::vector<std::string>{"MenuMusic"});

    engine::Prefs().SetInt("Mode", 0);
    Rt().scenes.LoadNow("CityDay");
    Frames(10);
    EXPECT_EQ(Music(), std::vector<std::string>{"RideMusic"});

    ASSERT_TRUE(GamePlayScript::_instance);
    GamePlayScript::_instance->Home();
    // Leaves time for the way home to finish; the scene is checked first, so a slow return is not
    // mistaken for wrong music.
    RunSeconds(4.0f);
    ASSERT_TRUE(Rt().scenes.IsLoaded("_MainMenu"));
    EXPECT_EQ(Music(), std::vector<std::string>{"MenuMusic"});
}

}  // namespace
}  // namespace content
