/*
 * Runs a CityAmbience component frame by frame and reads back its volumes, pitch, mute flags and
 * traffic level. SetUp places a listener, an inactive rain object and a city with four looping
 * sources. Vehicle adds an entry to three parallel vectors, and Hold writes those entries back
 * onto the vehicles before each frame, so a test sets the last speed after Vehicle and before
 * Hold. Tests compare levels after the sounds have had time to settle, mostly against the city's
 * own configured volumes.
 */
#include "game/sound/CityAmbience.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "packages/traffic/TrafficVehicle.h"
#include "tests/support/RuntimeFixture.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::SceneObject;
using engine::Vec3;
using packages::traffic::TrafficVehicle;

// A listener at the origin, the city's sound around it and whatever traffic a test places.
class CityAmbienceTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        listener = &SceneObject::Create("Listener");
        rainEffect = &SceneObject::Create("Rain");
        rainEffect->SetActive(false);
        city = &MakeCity();
    }
    CityAmbience& MakeCity() {
        SceneObject& object = SceneObject::Create("City");
        CityAmbience& made = object.AddComponent<CityAmbience>();
        made.listener = *listener;
        made.rainObject = *rainEffect;
        made.hum = Loop(object, "Hum");
        made.wildlife = Loop(object, "Wildlife");
        made.traffic = Loop(object, "Traffic");
        made.rain = Loop(object, "RainSound");
        // Short enough that the holds of two or three seconds in the tests outlast it, so settled
        // volumes are not scaled down by the fade.
        made.fadeInSeconds = 0.5f;
        return made;
    }
    static engine::Ref<AudioSource> Loop(SceneObject& parent, const std::string& name) {
        return parent.CreateChild(name).AddComponent<AudioSource>(engine::AudioSourceDesc{
            .clip = engine::MakeClip(name, std::vector<float>(1000, 0.5f), 1000), .loop = true, .playOnCreate = true});
    }
    // Enters the vehicle at the same index in all three vectors with speed zero; a test that needs
    // it moving overwrites `speeds.back()` afterwards.
    TrafficVehicle& Vehicle(Vec3 at, bool bicycle = false) {
        SceneObject& object = SceneObject::Create(bicycle ? "Cyclist" : "Car");
        object.transform.SetPosition(at);
        TrafficVehicle& v = object.AddComponent<TrafficVehicle>();
        v.bicycle = bicycle;
        vehicles.push_back(&v);
        places.push_back(at);
        speeds.push_back(0.0f);
        return v;
    }
    // Runs `seconds` with every vehicle held at its place and speed, as if each frame brought
    // another one by (with no road to follow they would drive off).
    void Hold(float seconds) {
        // Counts 60 frames to the second and drops any fraction: 0.1 gives 6 frames, 3.0 gives
        // 180.
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            for (std::size_t v = 0; v < vehicles.size(); ++v) {
                // Written before each frame rather than once, so the ambience sees a vehicle at
                // most one frame's movement away from its place.
                vehicles[v]->Object().transform.SetPosition(places[v]);
                vehicles[v]->SetSpeed(speeds[v]);
            }
            Frames(1);
        }
    }
    void Drop() {
        // Removes the vehicle added last and needs at least one to be present. All three vectors
        // must shrink together, or Hold would pair the remaining vehicles with the wrong places
        // and speeds.
        vehicles.back()->Object().SetActive(false);  // leaves the traffic
        vehicles.pop_back();
        places.pop_back();
        speeds.pop_back();
    }

    SceneObject* listener = nullptr;
    SceneObject* rainEffect = nullptr;
    CityAmbience* city = nullptr;
    // Entry i of `vehicles`, `places` and `speeds` describes the same vehicle.
    std::vector<TrafficVehicle*> vehicles;
    std::vector<Vec3> places;
    std::vector<float> speeds;
};

TEST_F(CityAmbienceTest, TrafficIsLouderNearerFasterAndForCarsThanBicycles) {
    struct Case {
        const char* name;
        float distance, speed;  // metres ahead, metres per second
        bool bicycle;
    };
    // Each case against the one before it: louder.
    const Case louder[] = {
        {"far idling bicycle", 40.0f, 0.0f, true},
        {"far idling car", 40.0f, 0.0f, false},
        {"far moving car", 40.0f, 10.0f, false},
        {"near moving car", 8.0f, 10.0f, false},
    };
    // Starting from zero makes the first row a check too: even an idling bicycle 40 metres away
    // must be heard.
    float last = 0.0f;
    for (const Case& c : louder) {
        SCOPED_TRACE(c.name);
        Vehicle({0.0f, 0.0f, c.distance}, c.bicycle);
        speeds.back() = c.speed;
        Hold(0.1f);
        EXPECT_GT(city->TrafficLevel(), last);
        last = city->TrafficLevel();
        // Each vehicle is measured alone; left in place, the earlier ones would add to the next
        // level.
        Drop();
    }
    // Out of hearing, nothing.
    Vehicle({0.0f, 0.0f, city->hearing + 1.0f});
    // The vehicle moves, so the exact zero must come from its distance and not from its idling.
    speeds.back() = 10.0f;
    Hold(0.1f);
    EXPECT_EQ(city->TrafficLevel(), 0.0f);
}

TEST_F(CityAmbienceTest, ABusyStreetBringsTheCityCloserAndDrownsTheWildlife) {
    // With no vehicles, three seconds outlast the half-second fade-in and give the quiet baseline
    // for the comparisons below.
    Hold(3.0f);
    EXPECT_NEAR(city->traffic->Volume(), 0.0f, 1e-4f);
    const float quietHum = city->hum->Volume();
    const float quietWildlife = city->wildlife->Volume();
    EXPECT_NEAR(quietWildlife, city->wildlifeVolume, 1e-3f);

    // Four vehicles within about 8.3 metres, one of them behind the listener, are enough to bring
    // the level to its full 1.0.
    for (float z : {4.0f, 6.0f, -5.0f, 8.0f}) Vehicle({2.0f, 0.0f, z});
    for (float& s : speeds) s = 12.0f;
    Hold(3.0f);
    EXPECT_FLOAT_EQ(city->TrafficLevel(), 1.0f);
    EXPECT_NEAR(city->traffic->Volume(), city->trafficVolume, 1e-3f);
    EXPECT_GT(city->hum->Volume(), quietHum);
    EXPECT_LT(city->wildlife->Volume(), quietWildlife);
    // Traffic raises the hum, but its configured volume stays the ceiling; the small margin covers
    // float rounding.
    EXPECT_LE(city->hum->Volume(), city->humVolume + 1e-6f);
}

TEST_F(CityAmbienceTest, TrafficPitchFollowsItsSpeed) {
    // One vehicle stays at one place for both measurements, so a higher pitch can come only from
    // the change of speed from 3 to 14.
    Vehicle({0.0f, 0.0f, 6.0f});
    speeds.back() = 3.0f;
    Hold(3.0f);
    const float slow = city->traffic->Pitch();
    speeds.back() = 14.0f;
    Hold(3.0f);
    EXPECT_GT(city->traffic->Pitch(), slow + 0.2f);
}

TEST_F(CityAmbienceTest, RainSoundsWhileTheRainFalls) {
    Hold(2.0f);
    EXPECT_LT(city->rain->Volume(), 1e-4f);
    // The rain object's active state is the signal; the test never touches the rain source itself.
    // Each hold gives the volume time to move to its new target.
    rainEffect->SetActive(true);
    Hold(3.0f);
    EXPECT_NEAR(city->rain->Volume(), city->rainVolume, 1e-3f);
    rainEffect->SetActive(false);
    Hold(3.0f);
    EXPECT_LT(city->rain->Volume(), 1e-3f);
}

TEST_F(CityAmbienceTest, FadesInAtTheStartAndFollowsTheSoundToggle) {
    // Replaces the 0.5 from MakeCity before this city has run a frame. After 0.5 of 2 seconds the
    // fade is a quarter through, so the hum must be below half of what it reaches at 3 seconds.
    city->fadeInSeconds = 2.0f;
    Hold(0.5f);
    const float early = city->hum->Volume();
    Hold(2.5f);
    EXPECT_LT(early, 0.5f * city->hum->Volume());
    EXPECT_FALSE(city->hum->Muted());

    // Stored before the second city is made, so that city meets the setting at its start and has
    // all four loops muted after one frame.
    engine::Prefs().SetInt("SoundVal", 0);
    CityAmbience& muted = MakeCity();
    Frames(1);
    for (const auto* source : {&muted.hum, &muted.wildlife, &muted.traffic, &muted.rain})
        EXPECT_TRUE((*source)->Muted());
}

TEST_F(CityAmbienceTest, AMissingSourceIsNamedButACityWithoutRainIsFine) {
    engine::Log::Clear();
    SceneObject& object = SceneObject::Create("Dry");
    CityAmbience& dry = object.AddComponent<CityAmbience>();
    // Wildlife and both rain references are left unset. Hold also runs the city from SetUp, but
    // that one has its sources, so a wildlife message can come only from this one. The hum must
    // still play despite the gap.
    dry.hum = Loop(object, "Hum");
    dry.traffic = Loop(object, "Traffic");
    Hold(1.0f);
    EXPECT_TRUE(engine::Log::Contains("CityAmbience: wildlife is not set in the scene"));
    EXPECT_FALSE(engine::Log::Contains("CityAmbience: rain"));
    EXPECT_GT(dry.hum->Volume(), 0.0f);
}

}  // namespace
}  // namespace game
