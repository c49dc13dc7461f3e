/*
 * Mixes four looping sources into the sound of the street around a listener. Start fills in
 * missing references and silences the sources; each Update then measures nearby traffic and eases
 * every volume toward a target. The traffic level drives more than its own source: it also raises
 * the hum and lowers the wildlife. A source that is not set is skipped.
 */
#include "game/sound/CityAmbience.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/sound/SoundManager.h"
#include "packages/traffic/TrafficRegistry.h"
#include "packages/traffic/TrafficVehicle.h"

namespace game {
namespace {

// A traffic bicycle is a whisper next to a car.
constexpr float kBicycleShare = 0.25f;
// A standing car still idles; a moving one adds its tyres.
constexpr float kIdleShare = 0.35f;

}  // namespace

void CityAmbience::Start() {
    if (!listener) listener = SpawnHandler::Selected_Taxi;
    if (!rainObject && GamePlayScript::_instance) rainObject = GamePlayScript::_instance->rain;
    const bool muted = !SoundManager::SoundOn();
    // A city without rain has no rain sound; the other three are the scene's to give.
    const std::pair<const char*, engine::Ref<engine::AudioSource>> sources[] = {
        {"hum", hum}, {"wildlife", wildlife}, {"traffic", traffic}, {"rain", rain}};
    for (const auto& [field, source] : sources) {
        if (!source) {
            if (std::string_view(field) != "rain")
                engine::Log::Error("sound", std::string("CityAmbience: ") + field + " is not set in the scene");
            continue;
        }
        source->SetMute(muted);
        // Starting from zero lets Update raise the sound without a jump.
        source->SetVolume(0.0f);
    }
}

void CityAmbience::HearTraffic(float& level, float& speed) const {
    level = 0.0f;
    speed = 0.0f;
    const engine::SceneObject* ear = listener.Get();
    packages::traffic::TrafficRegistry* registry = packages::traffic::TrafficRegistry::Find();
    if (!ear || !registry || hearing <= 0.0f) return;
    const engine::Vec3 at = ear->transform.Position();
    const packages::traffic::TrafficRegistry::Poses& poses = registry->FramePoses();
    float weightedSpeed = 0.0f;
    // Vehicles and poses are matched by index, so the walk ends at the shorter list.
    for (std::size_t i = 0; i < registry->vehicles.size() && i < poses.vehiclePositions.size(); ++i) {
        const packages::traffic::TrafficVehicle* v = registry->vehicles[i];
        const float distance = glm::distance(at, poses.vehiclePositions[i]);
        if (distance >= hearing) continue;
        const float near = 1.0f - distance / hearing;
        const float moving = std::min(1.0f, std::abs(v->Speed()) / trafficSpeed);
        const float kind = v->bicycle ? kBicycleShare : 1.0f;
        const float share = near * near * (kIdleShare + (1.0f - kIdleShare) * moving) * kind;
        level += share;
        weightedSpeed += share * std::abs(v->Speed());
    }
    // The average needs the full sum of shares, so it is taken before the level is capped at 1.
    if (level > 0.0f) speed = weightedSpeed / level;
    level = std::min(level, 1.0f);
}

void CityAmbience::Follow(const engine::Ref<engine::AudioSource>& source, float volume, float blend) {
    if (engine::AudioSource* s = source.Get()) s->SetVolume(s->Volume() + (volume - s->Volume()) * blend);
}

void CityAmbience::Update() {
    const float dt = engine::Time::DeltaTime();
    faded_ = std::min(faded_ + dt, fadeInSeconds);
    const float fade = fadeInSeconds > 0.0f ? faded_ / fadeInSeconds : 1.0f;
    // The exponential makes the easing independent of frame rate: two half-length frames move a
    // level as far as one whole frame. At the default response, a 1/60 s frame covers about 5% of
    // the gap.
    const float blend = 1.0f - std::exp(-response * dt);

    float speed = 0.0f;
    HearTraffic(trafficLevel_, speed);
    Follow(traffic, fade * trafficVolume * trafficLevel_, blend);
    // With no traffic heard the speed is 0, so the pitch is left alone instead of sinking while
    // the sound fades.
    if (engine::AudioSource* t = traffic.Get(); t && trafficLevel_ > 0.0f)
        t->SetPitch(t->Pitch() + (std::clamp(0.75f + 0.5f * speed / trafficSpeed, 0.75f, 1.4f) - t->Pitch()) * blend);
    // Busy streets bring the city closer and drown the birds out.
    Follow(hum, fade * humVolume * (0.7f + 0.3f * trafficLevel_), blend);
    Follow(wildlife, fade * wildlifeVolume * (1.0f - 0.5f * trafficLevel_), blend);
    const bool raining = rainObject && rainObject->ActiveInHierarchy();
    // When the rain stops its target is 0, so the sound fades out rather than cutting off.
    Follow(rain, raining ? fade * rainVolume : 0.0f, blend);
}

}  // namespace game
