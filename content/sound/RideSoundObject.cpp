#include "content/sound/RideSoundObject.h"

#include <string>

#include "content/sound/ClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/sound/BicycleSound.h"
#include "game/sound/CityAmbience.h"

namespace content {
namespace {

// Every loop runs from the start, silent until its component turns it up.
engine::Ref<engine::AudioSource> Loop(engine::SceneObject& parent, std::string name, std::string_view clip) {
    return parent.CreateChild(std::move(name))
        .AddComponent<engine::AudioSource>(engine::AudioSourceDesc{
            .clip = ClipLibrary::Shared().Get(clip), .volume = 0.0f, .loop = true, .playOnCreate = true});
}

// How loud each part of the city is; the music sits under all of it but the traffic's
// quietest, and the effects and voices over all of it.
struct CityMix {
    std::string_view wildlife;
    float hum, wildlifeLevel, traffic, rain;
};
constexpr CityMix kDay{"Birds", 0.25f, 0.22f, 0.32f, 0.0f};
constexpr CityMix kNight{"Crickets", 0.14f, 0.22f, 0.2f, 0.3f};

}  // namespace

void BuildRideSound(engine::SceneObject& root, CityLook look) {
    engine::SceneObject& bikeObject = root.CreateChild("Bicycle");
    auto& bike = bikeObject.AddComponent<game::BicycleSound>();
    bike.chain = Loop(bikeObject, "Chain", "PedalChain");
    bike.freewheel = Loop(bikeObject, "Freewheel", "Freewheel");
    bike.tyres = Loop(bikeObject, "Tyres", "TyreRoll");
    bike.wind = Loop(bikeObject, "Wind", "Wind");
    bike.chainVolume = 0.32f;
    bike.freewheelVolume = 0.35f;
    bike.tyresVolume = 0.3f;
    bike.windVolume = 0.25f;
    // The clips are made at these paces: 80 crank turns a minute, 40 pawl clicks a second.
    bike.chainCadence = 80.0f;
    bike.freewheelSpeed = 6.0f;

    const CityMix& mix = look == CityLook::Night ? kNight : kDay;
    engine::SceneObject& cityObject = root.CreateChild("City");
    auto& city = cityObject.AddComponent<game::CityAmbience>();
    city.hum = Loop(cityObject, "Hum", "CityHum");
    city.wildlife = Loop(cityObject, "Wildlife", mix.wildlife);
    city.traffic = Loop(cityObject, "Traffic", "TrafficEngine");
    city.humVolume = mix.hum;
    city.wildlifeVolume = mix.wildlifeLevel;
    city.trafficVolume = mix.traffic;
    // Rain falls only in the night city.
    if (mix.rain > 0.0f) {
        city.rain = Loop(cityObject, "Rain", "Rain");
        city.rainVolume = mix.rain;
    }
}

}  // namespace content
