/*
 * Works out what the player should do next and shows it. LateUpdate calls Refresh, where Decide
 * picks a stage and target by testing the ride's state in order of priority, DistanceTo measures
 * the way there and Show updates the texts and speed notices. The stage, target, distance and
 * objective are kept until the next Refresh, so their getters return stored values, while the
 * speed queries read the live state.
 */
#include "game/ride/RideGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GameConstants.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"

namespace game {

namespace {

// A route line whose end lies this far from the target still counts as leading there, metres.
constexpr float kRouteEndSlack = 6.0f;

// Leaves height out, so distances are those seen on a map: from (0, 5, 0) to (3, 0, 4) is 5.
float Flat(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

// The route line's target, unless it was reset onto the vehicle (nowhere to lead).
engine::SceneObject* RouteTarget() {
    // The spawner's own route line comes first and the shared instance is the fallback. A disabled
    // line counts as no route.
    DrawMapPath* route = SpawnHandler::instance ? SpawnHandler::instance->mapPath.Get() : nullptr;
    if (!route) route = DrawMapPath::_instance.Get();
    if (!route || !route->Enabled()) return nullptr;
    engine::SceneObject* target = route->Target.Get();
    return target == &route->Object() ? nullptr : target;
}

}  // namespace

const char* RideGuide::ObjectiveFor(Stage stage) {
    switch (stage) {
        case Stage::Explore: return "Free ride: find a station on the map";
        case Stage::FindCustomer: return "Find a customer";
        case Stage::Boarding: return "The customer is getting in";
        case Stage::Deliver: return "Take the customer to the destination";
        case Stage::ToStation: return "Ride to the service station";
        case Stage::AtServiceStation: return "Service station: repair";
        case Stage::AtGasStation: return "Gas station: refuel";
        case Stage::Course: return "Ride to the next checkpoint";
    }
    return "";
}

void RideGuide::OnCreate() { instance = this; }

void RideGuide::LateUpdate() { Refresh(); }

std::vector<engine::SceneObject*> RideGuide::WaitingCustomers() const {
    std::vector<engine::SceneObject*> out;
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!ride) return out;
    // Empty or inactive entries are skipped, so the list may hold them without harm to the maps or
    // the nearest-customer search.
    for (const engine::Ref<engine::SceneObject>& customer : ride->customersList)
        if (Shown(customer.Get())) out.push_back(customer.Get());
    // A mission's customer waits at its own point, outside the career's list.
    if (MissionGoal* mission = dynamic_cast<MissionGoal*>(ride->goal.Get()); mission && mission->Running())
        if (engine::SceneObject* waiting = mission->WaitingCustomer().Get();
            Shown(waiting) && std::find(out.begin(), out.end(), waiting) == out.end())
            out.push_back(waiting);
    return out;
}

engine::SceneObject* RideGuide::NearestWaiting() const {
    const engine::SceneObject* taxi = SpawnHandler::Selected_Taxi.Get();
    if (!taxi) return nullptr;
    engine::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (engine::SceneObject* customer : WaitingCustomers()) {
        const float d = Flat(customer->transform.Position(), taxi->transform.Position());
        // The first customer is taken at whatever distance, so bestDistance needs no large
        // starting value. The strict comparison keeps the earlier of two equally near ones.
        if (!best || d < bestDistance) {
            best = customer;
            bestDistance = d;
        }
    }
    return best;
}

bool RideGuide::IsStationRoute(const engine::SceneObject* routeTarget) const {
    return routeTarget && std::any_of(serviceStations.begin(), serviceStations.end(),
                                      [&](const engine::Ref<engine::SceneObject>& s) { return s.Get() == routeTarget; });
}

// The order of the tests is the priority: being inside a station, then a route to a station, a
// running driving test, a picked customer, and last the search for one. The target stays null
// unless a branch sets it, as in the station and boarding stages.
RideGuide::Stage RideGuide::Decide(engine::SceneObject*& target) const {
    target = nullptr;
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (!ride) return Stage::Explore;
    engine::SceneObject* route = RouteTarget();
    switch (ride->AtStation()) {
        case GamePlayScript::StationKind::Service: return Stage::AtServiceStation;
        case GamePlayScript::StationKind::Gas: return Stage::AtGasStation;
        case GamePlayScript::StationKind::None: break;
    }
    // A station tapped on the map leads the line there, whatever else is under way.
    if (IsStationRoute(route)) {
        target = route;
        return Stage::ToStation;
    }
    RideGoal* goal = ride->goal.Get();
    // Comes before the pickCustomer test, so a running driving test shows its course even if that
    // shared flag is set.
    if (goal && goal->Running() && dynamic_cast<DrivingTestGoal*>(goal)) {
        target = route;
        return Stage::Course;
    }
    if (PlayerTriggerHandler::pickCustomer) {
        const SpawnHandler* spawner = SpawnHandler::instance.Get();
        // The destination zone separates the two stages: a customer picked with no zone set is
        // still getting in, and there is nowhere to point yet.
        if (!spawner || !spawner->destinationZone) return Stage::Boarding;
        // The route's target is preferred, since DistanceTo can then measure along the line; the
        // zone itself serves while there is no route.
        target = route ? route : spawner->destinationZone.Get();
        return Stage::Deliver;
    }
    const bool mission = goal && goal->Running() && dynamic_cast<MissionGoal*>(goal);
    if (ride->NewcurrentMode == GamePlayScript::NewGameMode::CareerMode || mission) {
        // Null when nobody is waiting; the stage is still FindCustomer, but nothing is pointed at.
        target = NearestWaiting();
        return Stage::FindCustomer;
    }
    return Stage::Explore;
}

float RideGuide::DistanceTo(const engine::SceneObject& target) const {
    const engine::SceneObject* taxi = SpawnHandler::Selected_Taxi.Get();
    if (!taxi) return 0.0f;
    const engine::Vec3 from = taxi->transform.Position();
    const engine::Vec3 to = target.transform.Position();
    // Along the line while it leads to the target: the way the player rides, not the crow's.
    const DrawMapPath* route = SpawnHandler::instance ? SpawnHandler::instance->mapPath.Get() : nullptr;
    if (route && route->Enabled() && route->Target.Get() == &target) {
        const std::vector<engine::Vec3>& corners = route->path.corners;
        // A line with fewer than two corners, or one that ends more than the slack away from the
        // target, would give the length of some other way, so the straight distance is used
        // instead.
        if (corners.size() >= 2 && Flat(corners.back(), to) <= kRouteEndSlack) {
            // Starts with the stretch from the taxi to the first corner, then adds each segment.
            // With the taxi at (0, 0) and corners at (0, 10) and (30, 10) the result is 10 + 30 =
            // 40, against about 31.6 straight.
            float length = Flat(from, corners.front());
            for (std::size_t i = 1; i < corners.size(); ++i) length += Flat(corners[i - 1], corners[i]);
            return length;
        }
    }
    return Flat(from, to);
}

void RideGuide::Refresh() {
    engine::SceneObject* target = nullptr;
    stage_ = Decide(target);
    target_ = target;
    // A distance of 0 can mean no target as well as arrival, so a caller has to look at Target()
    // too.
    distance_ = target ? DistanceTo(*target) : 0.0f;
    objective_ = ObjectiveFor(stage_);
    Show();
}

float RideGuide::Speed() const {
    return SpawnHandler::_carcontroller ? SpawnHandler::_carcontroller->Speed() : 0.0f;
}

bool RideGuide::LimitApplies() const {
    const ClientRequirement* requirement = GamePlayScript::clientRequirement.Get();
    // The requirement is a shared static, so it counts only while a customer is picked; without
    // that test a leftover one could keep the limit showing.
    return PlayerTriggerHandler::pickCustomer && requirement && requirement->overspeed;
}

bool RideGuide::Speeding() const { return LimitApplies() && Speed() >= kSpeedLimit; }

void RideGuide::Show() {
    // Show runs every frame, so each text and notice is touched only when its value differs from
    // what is already there.
    if (objectiveText && objectiveText->text != objective_) objectiveText->text = objective_;
    if (speedText) {
        // Rounded down and kept from going negative: 23.9 shows 23 and -2 shows 0. Speeding
        // compares the unrounded speed, not this number.
        const std::string speed = std::to_string(static_cast<int>(std::floor(std::max(Speed(), 0.0f))));
        if (speedText->text != speed) speedText->text = speed;
    }
    if (speedLimit && speedLimit->ActiveSelf() != LimitApplies()) speedLimit->SetActive(LimitApplies());
    if (speedWarning && speedWarning->ActiveSelf() != Speeding()) speedWarning->SetActive(Speeding());
}

}  // namespace game
