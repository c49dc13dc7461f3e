// The autopilot's errands between fares: a taxi that is badly damaged or low on fuel rides to
// the nearest service or gas station and pays there, with coins or a video, as a careful player
// would, instead of riding on until the ride stalls.
#include <limits>

#include "app/Autopilot.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/RideGoal.h"
#include "game/ride/SpawnHandler.h"

namespace app {
namespace {

using engine::Vec3;

constexpr float kRepairAt = 0.5f;   // damage from which it rides to a service station
constexpr float kRefuelAt = 0.3f;   // fuel level under which it rides to a gas station
constexpr float kStationSpeed = 14.0f;  // speedometer units, into a station's forecourt
constexpr float kErrandCruise = 24.0f;  // speedometer units, the fares' pace

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }

}  // namespace

// The gauges as the player reads them: the damage arrow turns 100 degrees over the whole range,
// the fuel needle 135.
float Autopilot::Damage() { return game::GamePlayScript::_instance ? game::GamePlayScript::_instance->DamageArrowRotation / 100.0f : 0.0f; }
float Autopilot::Fuel() { return game::GamePlayScript::_instance ? game::GamePlayScript::_instance->fuelNeedleRotation / 135.0f : 1.0f; }

Autopilot::Errand Autopilot::NeededErrand() const {
    const game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    // Missions and tests run on a clock and do not wear the taxi enough to matter.
    if (!ride || ride->goal) return Errand::None;
    if (Damage() >= kRepairAt) return Errand::Repair;
    if (Fuel() <= kRefuelAt) return Errand::Refuel;
    return Errand::None;
}

bool Autopilot::RideErrand(float dt) {
    const Errand errand = NeededErrand();
    if (errand != errand_) {
        errand_ = errand;
        servedTries_ = 0;
        hasGoal_ = false;
        if (errand != Errand::None)
            out_ << "autopilot: " << (errand == Errand::Repair ? "damaged; to a service station" : "low on fuel; to a gas station")
                 << "\n";
    }
    if (errand_ == Errand::None) return false;
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    if (!taxi) return false;
    // The nearest station of the kind, where the map shows it: its point on the kerb lane.
    const Vec3 at = taxi->transform.Position();
    const engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::SceneObject* station : runtime_.FindAllWithTag(errand_ == Errand::Repair ? "ServiceStation" : "GasStation")) {
        const engine::Transform* route = station->transform.Find("RoutePoint");
        const engine::SceneObject* point = route ? &route->Object() : station;
        const float d = Flat(point->transform.Position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = point;
        }
    }
    if (!best) return false;
    if (!hasGoal_ || replanIn_ <= 0.0f || Flat(goal_, best->transform.Position()) > 1.0f) PlanTo(best->transform.Position());
    FollowPath(dt, bestDistance < 25.0f ? kStationSpeed : kErrandCruise);
    // At the kerb and no offer came up (the volume was entered before it was needed): ride on
    // past and come back, which enters the volume again.
    if (bestDistance < 2.0f && ++servedTries_ > 1) hasGoal_ = false;
    return true;
}

bool Autopilot::HandleOffers() {
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    if (!ride) return false;
    const bool repair = Shown(ride->DemagePanel);
    const bool refuel = !repair && Shown(ride->FuelPanel);
    if (!repair && !refuel) {
        paidWith_ = Payment::None;
        return false;
    }
    // Only what the taxi needs is paid for; anything else is closed like any other dialogue.
    const bool needed = repair ? Damage() > 0.1f : Fuel() < 0.8f;
    if (!needed) return false;
    HoldStill();
    const engine::Ref<engine::SceneObject>& offer = repair ? ride->DemagePanel : ride->FuelPanel;
    // Too few coins: the store comes up over the offer; close it and watch the video instead.
    if (Shown(ride->StorePanel)) {
        ClickUnder(ride->StorePanel.Get(), "Close");
        return true;
    }
    if (paidWith_ == Payment::None && ClickUnder(offer.Get(), "PayCoins")) {
        paidWith_ = Payment::Coins;
        out_ << "autopilot: " << (repair ? "repair" : "refuel") << " for coins\n";
        return true;
    }
    if (paidWith_ != Payment::Video && ClickUnder(offer.Get(), "WatchVideo")) {
        paidWith_ = Payment::Video;
        out_ << "autopilot: " << (repair ? "repair" : "refuel") << " for a video\n";
        return true;
    }
    // Neither coins nor a video: ride on as it is.
    if (!ClickUnder(offer.Get(), "RideOn")) ClickUnder(offer.Get(), "Close");
    return true;
}

}  // namespace app
