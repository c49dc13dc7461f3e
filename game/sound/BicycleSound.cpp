#include "game/sound/BicycleSound.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ride/SpawnHandler.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleController.h"

namespace game {
namespace {

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Below this the bicycle counts as standing: no tick, no roar.
constexpr float kStillSpeed = 0.3f;  // metres per second

}  // namespace

void BicycleSound::Start() {
    if (!bike) bike = SpawnHandler::_carcontroller;
    if (!bike) engine::Log::Error("sound", "BicycleSound: no bicycle to follow; it stays silent");
    const bool muted = !SoundManager::SoundOn();
    const std::pair<const char*, engine::Ref<engine::AudioSource>> sources[] = {
        {"chain", chain}, {"freewheel", freewheel}, {"tyres", tyres}, {"wind", wind}};
    for (const auto& [field, source] : sources) {
        if (!source) {
            engine::Log::Error("sound", std::string("BicycleSound: ") + field + " is not set in the scene");
            continue;
        }
        source->SetMute(muted);
        source->SetVolume(0.0f);
    }
}

BicycleSound::Targets BicycleSound::Listen() const {
    Targets out;
    const packages::bike_physics::BicycleController* b = bike.Get();
    // A bicycle gone or hidden (the ride failed) is silent.
    if (!b || !b->Object().ActiveInHierarchy()) return out;
    const float speed = b->Speed() / packages::bike_physics::kSpeedScale;
    const float cadence = b->Cadence();
    if (cadence > 0.0f) {
        // Pushing hard is louder than turning the pedals over; a boost is the hardest push.
        const float effort = b->Boosting() ? 1.0f : Unit(b->forwardInput);
        out.chain.volume = chainVolume * (0.4f + 0.6f * effort) * Unit(cadence / (0.5f * chainCadence));
        out.chain.pitch = std::clamp(cadence / chainCadence, 0.5f, 1.5f);
    } else if (b->ForwardSpeed() > kStillSpeed) {
        out.freewheel.volume = freewheelVolume * std::sqrt(Unit(speed / freewheelSpeed));
        out.freewheel.pitch = std::clamp(speed / freewheelSpeed, 0.35f, 2.0f);
    }
    const float pace = Unit(speed / topSpeed);
    if (b->GroundedWheels() > 0 && speed > kStillSpeed) {
        out.tyres.volume = tyresVolume * std::pow(pace, 0.7f);
        out.tyres.pitch = 0.8f + 0.4f * pace;
    }
    out.wind.volume = windVolume * pace * pace;
    out.wind.pitch = 0.9f + 0.3f * pace;
    return out;
}

void BicycleSound::Follow(const engine::Ref<engine::AudioSource>& source, Target target, float blend) {
    engine::AudioSource* s = source.Get();
    if (!s) return;
    s->SetVolume(s->Volume() + (target.volume - s->Volume()) * blend);
    // A silent source keeps its pitch, so that it comes back where it faded out.
    if (target.volume > 0.0f) s->SetPitch(s->Pitch() + (target.pitch - s->Pitch()) * blend);
}

void BicycleSound::Update() {
    // Game time: a paused ride holds its sound where it was (the master volume is 0 then).
    const float blend = 1.0f - std::exp(-response * engine::Time::DeltaTime());
    const Targets t = Listen();
    Follow(chain, t.chain, blend);
    Follow(freewheel, t.freewheel, blend);
    Follow(tyres, t.tyres, blend);
    Follow(wind, t.wind, blend);
}

}  // namespace game
