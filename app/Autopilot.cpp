#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "content/city/CityBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Text.h"
#include "game/passengers/CustomerData.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/RideGoal.h"
#include "game/ride/SpawnHandler.h"
#include "game/world/SignalScript.h"
#include "game/world/TrafficLight.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/TrafficRegistry.h"

namespace app {
namespace {

using engine::Vec3;

constexpr float kCruise = 24.0f;       // speedometer units; the speeding line is 35
constexpr float kCornerSpeed = 9.0f;   // speedometer units
constexpr float kLookAhead = 6.0f;     // metres
constexpr float kReached = 3.0f;       // metres to a corner that counts as passed
constexpr float kRoadSearch = 6.0f;    // metres from the taxi to the road it plans from
constexpr float kGoalSearch = 12.0f;   // metres from a goal to the mesh point it plans to
constexpr float kStuckAfter = 2.5f;    // seconds of game time
constexpr float kBackOut = 0.9f;       // seconds of game time
constexpr float kNoProgress = 30.0f;   // seconds of game time
constexpr float kFollowGap = 6.0f;      // metres kept to the traffic or a person ahead, centre to centre
constexpr float kLookForTraffic = 16.0f;  // metres ahead it watches the lane
constexpr float kTrafficLane = 1.9f;    // what is this near the line ahead is in the way, metres
constexpr float kQueuePatience = 8.0f;  // seconds of game time behind a queue that does not move
constexpr float kOvertake = 6.0f;       // seconds of game time in the other lane to pass it
constexpr float kHurdleBerth = 5.0f;
constexpr float kLookForSignals = 30.0f;  // metres ahead it watches for a signal on red
constexpr float kSignalSide = 7.0f;       // a signal pole this far right of the rider is its own, metres
constexpr float kStopLineMargin = 1.5f;   // metres short of the pole it stops
constexpr float kPeopleNear = 9.0f;       // metres: a person this near ahead slows the rider
constexpr float kPeopleSpeed = 5.0f;      // speedometer units   // an aim this near a barrier moves to the open lane, metres
// Driving tests: careful speeds, and a wide berth round each cone.
constexpr float kCourseCruise = 15.0f;     // speedometer units
constexpr float kSlalomSpeed = 9.0f;       // speedometer units
constexpr float kCourseReached = 1.2f;     // metres
constexpr float kConeBerth = 1.5f;         // metres from a cone's middle to the line past it
constexpr float kConeLead = 2.5f;          // metres before and after a cone ridden at the berth
constexpr float kConeNearLine = 2.0f;      // a cone this near the line is in the way, metres
constexpr float kSlalomReach = 5.0f;       // metres before and after the cones that count as the slalom
constexpr float kCornerOutward = 0.8f;     // metres a turn's corner is taken wide

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }

// The point moved onto the kerb lane of travel `dir` (traffic keeps right) when it lies on a
// straight stretch of a street; inside a junction, or off the streets, it stays where it is.
Vec3 KeepRight(Vec3 p, Vec3 dir) {
    const content::CityLayout& l = content::SharedCityLayout();
    const float half = l.desc.roadWidth * 0.5f, lane = l.desc.roadWidth * 0.25f;
    auto nearest = [&](float v, bool skipCanal) {
        float best = l.Line(0);
        for (int i = 0; i <= l.desc.blocks; ++i) {
            if (skipCanal && i == l.desc.canalLine) continue;
            if (std::abs(v - l.Line(i)) < std::abs(v - best)) best = l.Line(i);
        }
        return best;
    };
    const float len = glm::length(Vec3(dir.x, 0.0f, dir.z));
    if (len < 1e-3f) return p;
    const float dx = dir.x / len, dz = dir.z / len;
    const float x = nearest(p.x, false), z = nearest(p.z, true);
    const bool onNorthSouth = std::abs(p.x - x) <= half, onEastWest = std::abs(p.z - z) <= half;
    if (onNorthSouth && onEastWest) return p;  // in a junction
    if (onNorthSouth && std::abs(dz) > 0.9f) p.x = x + (dz > 0.0f ? lane : -lane);
    if (onEastWest && std::abs(dx) > 0.9f) p.z = z + (dx > 0.0f ? -lane : lane);
    return p;
}

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

}  // namespace

Autopilot::Autopilot(engine::Runtime& runtime, std::ostream& out) : runtime_(runtime), out_(out) {}

void Autopilot::Drive(float vertical, float horizontal) {
    runtime_.input.SetVirtualAxis("Vertical", std::clamp(vertical, -1.0f, 1.0f));
    runtime_.input.SetVirtualAxis("Horizontal", std::clamp(horizontal, -1.0f, 1.0f));
}

void Autopilot::Release() {
    runtime_.input.ClearVirtualAxis("Vertical");
    runtime_.input.ClearVirtualAxis("Horizontal");
}

bool Autopilot::ClickUnder(const engine::SceneObject* root, const char* name) {
    // Under a screen only its own buttons are looked at: searching the whole city every frame
    // while a panel shows cost more than the ride itself.
    const std::vector<engine::Button*> buttons =
        root ? root->GetComponentsInChildren<engine::Button>() : runtime_.FindObjectsOfType<engine::Button>();
    for (engine::Button* b : buttons) {
        if (b->Object().Name() != name) continue;
        if (!engine::UiSystem::EffectivelyInteractable(*b)) continue;
        runtime_.System<engine::UiSystem>().Click(*b);
        return true;
    }
    return false;
}

bool Autopilot::HandleScreens() {
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    if (!ride) return false;
    // Leaving for another scene: the loading screen covers every button, as it does for a player.
    if (Shown(ride->loading)) {
        HoldStill();
        return true;
    }
    if (HandleGoalScreens()) return true;
    if (Shown(ride->levelcompleteScreen)) {
        HoldStill();
        // A moment on the results, as a player reads them.
        if (phaseFor_ < 0.5f || phase_ != Phase::Results) {
            if (phase_ != Phase::Results) {
                phase_ = Phase::Results;
                phaseFor_ = 0.0f;
            }
            return true;
        }
        if (ClickUnder(ride->levelcompleteScreen.Get(), "Continue")) {
            ++deliveries_;
            out_ << "autopilot: delivery " << deliveries_ << " after "
                 << static_cast<int>(runtime_.clock.time - deliveryStart_) << " s of game time\n";
            deliveryStart_ = runtime_.clock.time;
            phase_ = Phase::ToCustomer;
            phaseFor_ = 0.0f;
            hasGoal_ = false;
        }
        return true;
    }
    if (Shown(ride->ClientPanel)) {
        HoldStill();
        if (ClickUnder(ride->ClientPanel.Get(), "OK")) {
            phase_ = Phase::ToDestination;
            phaseFor_ = 0.0f;
            hasGoal_ = false;
        }
        return true;
    }
    if (Shown(ride->levelfailScreen)) {
        HoldStill();
        if (!sawFailure_) {
            sawFailure_ = true;
            const auto title = ride->goal ? ride->goal->failTitle : engine::Ref<engine::Text>();
            const auto reason = ride->goal ? ride->goal->failReason : engine::Ref<engine::Text>();
            if (title && reason) out_ << "autopilot: " << title->text << " (" << reason->text << "); restarting\n";
        }
        if (ClickUnder(ride->levelfailScreen.Get(), "Restart")) {
            phase_ = Phase::ToCustomer;
            hasGoal_ = false;
            sawFailure_ = false;
            progress_.clear();
            cones_.clear();
            planGate_ = nullptr;
            planGatePose_.reset();
        }
        return true;
    }
    struct Dialog {
        const engine::Ref<engine::SceneObject>& screen;
        const char* button;
    };
    if (Shown(ride->pauseScreen)) {
        HoldStill();
        if (ClickUnder(ride->pauseScreen.Get(), restart_ ? "Restart" : "Resume") && restart_) {
            const char* phases[] = {"to a customer", "to the destination", "dropping off", "on the results"};
            out_ << "autopilot: no progress for " << static_cast<int>(kNoProgress) << " s (" << phases[static_cast<int>(phase_)]
                 << ", at " << static_cast<int>(anchor_.x) << ", " << static_cast<int>(anchor_.z) << "); restarting the ride\n";
            restart_ = false;
            phase_ = Phase::ToCustomer;
            hasGoal_ = false;
            stillFor_ = 0.0f;
        }
        return true;
    }
    if (HandleOffers()) return true;
    const Dialog dialogs[] = {{ride->objectiveScreen, "OK"},
                              {ride->rateScreen, "NotNow"},  {ride->StorePanel, "Close"},
                              {ride->FuelPanel, "Close"},    {ride->DemagePanel, "Close"},
                              {ride->FullFuelPanel, "OK"},   {ride->CarUptoDatePanel, "OK"}};
    for (const Dialog& d : dialogs) {
        if (!Shown(d.screen)) continue;
        // A dialogue that holds the ride: close it. One that does not is left to close itself.
        ClickUnder(d.screen.Get(), d.button);
        if (d.screen->ActiveInHierarchy() && &d.screen != &ride->FuelPanel && &d.screen != &ride->DemagePanel &&
            &d.screen != &ride->FullFuelPanel && &d.screen != &ride->CarUptoDatePanel)
            return true;
    }
    return false;
}

bool Autopilot::HandleGoalScreens() {
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    game::RideGoal* goal = ride ? ride->goal.Get() : nullptr;
    if (!goal || !Shown(goal->completeScreen)) return false;
    HoldStill();
    if (phase_ != Phase::Results) {
        phase_ = Phase::Results;
        phaseFor_ = 0.0f;
        ++levelsPassed_;
        out_ << "autopilot: " << (goal->completeTitle ? goal->completeTitle->text : std::string("level passed"))
             << " after " << static_cast<int>(runtime_.clock.time - deliveryStart_) << " s of game time\n";
        return true;
    }
    // A while on the panel, as a player reads it, then on to the next level or home.
    if (phaseFor_ < 2.0f) return true;
    if (ClickUnder(goal->completeScreen.Get(), "Next") || ClickUnder(goal->completeScreen.Get(), "Home")) {
        deliveryStart_ = runtime_.clock.time;
        phase_ = Phase::ToCustomer;
        hasGoal_ = false;
        progress_.clear();
        cones_.clear();
        planGate_ = nullptr;
        planGatePose_.reset();
    }
    return true;
}

engine::SceneObject* Autopilot::NearestCustomerZone() {
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    if (!taxi || !ride) return nullptr;
    std::vector<engine::Ref<engine::SceneObject>> customers = ride->customersList;
    if (customers.empty()) {
        // A mission's customer waits at its own point, not at a career zone: look round now and then.
        if (zonesIn_ <= 0.0f) {
            zonesIn_ = 1.0f;
            waitingZones_.clear();
            for (game::CustomerData* data : runtime_.FindObjectsOfType<game::CustomerData>())
                if (data->Enabled() && data->SeePlayer) waitingZones_.emplace_back(data->Object());
        }
        customers = waitingZones_;
    }
    engine::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const engine::Ref<engine::SceneObject>& customer : customers) {
        if (!customer || !customer->ActiveInHierarchy()) continue;
        for (int i = 0; i < customer->transform.ChildCount(); ++i) {
            engine::SceneObject& zone = customer->transform.Child(i).Object();
            if (!zone.ActiveInHierarchy() || !(zone.CompareTag("Customer") || zone.CompareTag("VIP"))) continue;
            const float d = Flat(zone.transform.Position(), taxi->transform.Position());
            if (!best || d < bestDistance) {
                best = &zone;
                bestDistance = d;
            }
        }
    }
    return best;
}

void Autopilot::PlanTo(Vec3 goal) {
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    path_.clear();
    next_ = 0;
    goal_ = goal;
    hasGoal_ = true;
    replanIn_ = 3.0f;
    if (!taxi) return;
    const Vec3 from = taxi->transform.Position();
    engine::NavMesh& mesh = engine::NavMesh::Current();
    // A taxi with a wheel on the pavement plans from the nearest road, as a rider would steer back.
    const int roadMask = engine::NavMesh::AreaMask("Road");
    const auto onRoad = mesh.SamplePosition(from, kRoadSearch, roadMask);
    // Only a goal on the mesh is asked for: one in a building or a park (a roam point ahead,
    // a customer's kerb) is moved to the nearest road, or the straight line is the plan.
    std::optional<Vec3> onMesh;
    if (auto hit = mesh.SamplePosition(goal, kGoalSearch, roadMask)) onMesh = hit->position;
    else if (auto any = mesh.SamplePosition(goal, kGoalSearch, engine::NavMesh::kAllAreas)) onMesh = any->position;
    engine::NavPath road;
    if (onRoad && onMesh) road = mesh.CalculatePath(onRoad->position, *onMesh, roadMask);
    if (road.CornerCount() < 2 && onMesh && mesh.SamplePosition(from, kRoadSearch, engine::NavMesh::kAllAreas))
        road = mesh.CalculatePath(from, *onMesh, engine::NavMesh::kAllAreas);
    path_ = road.corners;
    // Off the mesh the straight line is the plan.
    if (path_.empty() || Flat(path_.back(), goal) > 2.0f) path_.push_back(goal);
}

float Autopilot::GapAhead(const engine::SceneObject& taxi) const {
    auto* registry = packages::traffic::TrafficRegistry::Find();
    if (!registry) return std::numeric_limits<float>::max();
    const packages::traffic::TrafficRegistry::Poses& poses = registry->FramePoses();
    const Vec3 at = taxi.transform.Position();
    Vec3 forward = taxi.transform.Forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) return std::numeric_limits<float>::max();
    forward = glm::normalize(forward);
    float nearest = std::numeric_limits<float>::max();
    auto consider = [&](Vec3 p) {
        Vec3 d = p - at;
        d.y = 0.0f;
        const float ahead = glm::dot(d, forward);
        if (ahead <= 0.0f || ahead > kLookForTraffic) return;
        if (glm::length(d - forward * ahead) > kTrafficLane) return;
        nearest = std::min(nearest, ahead);
    };
    // Only traffic going the same way is queued behind: oncoming traffic waits for the rider.
    for (std::size_t i = 0; i < poses.vehiclePositions.size() && i < poses.vehicleForwards.size(); ++i)
        if (glm::dot(poses.vehicleForwards[i], forward) > 0.5f) consider(poses.vehiclePositions[i]);
    for (std::size_t i = 0; i < poses.obstacles.size(); ++i)
        if (poses.obstacles[i] != &taxi && !poses.obstacles[i]->transform.IsChildOf(taxi.transform))
            consider(poses.obstaclePositions[i]);
    return nearest;
}

float Autopilot::SignalLimit(const engine::SceneObject& taxi) {
    if (signalsIn_ <= 0.0f) {
        signalsIn_ = 5.0f;
        signals_.clear();
        for (game::TrafficLight* light : runtime_.FindObjectsOfType<game::TrafficLight>())
            signals_.push_back({light->Object(), light->redLight, light->yellowLight});
        for (game::SignalScript* signal : runtime_.FindObjectsOfType<game::SignalScript>())
            signals_.push_back({signal->Object(), signal->Red, signal->Yellow});
    }
    const Vec3 at = taxi.transform.Position();
    Vec3 forward = taxi.transform.Forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) return std::numeric_limits<float>::max();
    forward = glm::normalize(forward);
    const Vec3 right(forward.z, 0.0f, -forward.x);
    float limit = std::numeric_limits<float>::max();
    for (const Signal& sig : signals_) {
        if (!sig.pole || !((sig.red && sig.red->ActiveInHierarchy()) || (sig.yellow && sig.yellow->ActiveInHierarchy())))
            continue;
        const engine::Transform& pole = sig.pole->transform;
        // Its lamps face the traffic it holds: the rider sees them head on, on the kerb to the right.
        if (glm::dot(pole.Forward(), forward) > -0.7f) continue;
        Vec3 d = pole.Position() - at;
        d.y = 0.0f;
        const float ahead = glm::dot(d, forward), side = glm::dot(d, right);
        if (ahead < kStopLineMargin || ahead > kLookForSignals || side < 0.0f || side > kSignalSide) continue;
        limit = std::min(limit, std::max(0.0f, (ahead - kStopLineMargin) * 1.2f));
    }
    return limit;
}

bool Autopilot::PersonNear(const engine::SceneObject& taxi) const {
    auto* registry = packages::traffic::TrafficRegistry::Find();
    if (!registry) return false;
    const packages::traffic::TrafficRegistry::Poses& poses = registry->FramePoses();
    const Vec3 at = taxi.transform.Position();
    const Vec3 forward = taxi.transform.Forward();
    for (std::size_t i = 0; i < poses.obstacles.size(); ++i) {
        if (poses.obstacles[i] == &taxi || poses.obstacles[i]->transform.IsChildOf(taxi.transform)) continue;
        Vec3 d = poses.obstaclePositions[i] - at;
        d.y = 0.0f;
        const float distance = glm::length(d);
        if (distance < kPeopleNear && glm::dot(d, forward) > 0.5f * distance) return true;
    }
    return false;
}

void Autopilot::HoldStill() {
    const auto* bike = game::SpawnHandler::_carcontroller.Get();
    const float forward = bike ? bike->ForwardSpeed() : 0.0f;
    Drive(forward > 0.3f ? -1.0f : (forward < -0.3f ? 1.0f : 0.0f), 0.0f);
}

void Autopilot::FollowPath(float dt, float cruise) {
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    const auto* bike = game::SpawnHandler::_carcontroller.Get();
    if (!taxi || !bike || path_.empty()) {
        HoldStill();
        return;
    }
    const engine::Transform& t = taxi->transform;
    const Vec3 at = t.Position();
    const float reached = course_ ? kCourseReached : kReached;
    while (next_ + 1 < path_.size()) {
        if (Flat(path_[next_], at) < reached) {
            ++next_;
            continue;
        }
        // On a course a waypoint that is behind counts as passed, so the rider never turns back for it.
        if (course_ && next_ > 0 && glm::dot(at - path_[next_], path_[next_] - path_[next_ - 1]) > 0.0f) {
            ++next_;
            continue;
        }
        break;
    }
    // The pursuit point: the first point along the path at least the look-ahead away; on a
    // course the next waypoint itself, so that every cone is rounded where it was planned.
    Vec3 aim = path_[next_];
    std::size_t aimAt = next_;
    for (std::size_t i = next_; i < path_.size() && !course_; ++i) {
        aim = path_[i];
        aimAt = i;
        if (Flat(aim, at) >= kLookAhead) break;
    }
    // Keep to the right-hand lane, as the traffic does, until the goal is near.
    if (!course_ && aimAt > 0 && Flat(path_.back(), at) > 30.0f) {
        const Vec3 along = path_[aimAt] - path_[aimAt - 1];
        const Vec3 from = path_[aimAt - 1];
        // The aim on the stretch: look-ahead metres along it from the taxi's nearest point.
        const float len = glm::length(along);
        if (len > 1e-3f) {
            const Vec3 dir = along / len;
            const float reach = std::clamp(glm::dot(at - from, dir) + kLookAhead, 0.0f, len);
            aim = KeepRight(from + dir * reach, along);
        }
    }
    // A barrier closes one lane of a side street: pass it in the other one, as a rider would.
    if (hurdlesIn_ <= 0.0f) {
        hurdlesIn_ = 5.0f;
        hurdles_.clear();
        for (engine::SceneObject* h : runtime_.FindAllWithTag("Hurdles")) hurdles_.push_back(h->transform.Position());
    }
    const Vec3 heading = aim - at;
    for (const Vec3& h : hurdles_) {
        if (Flat(aim, h) > kHurdleBerth) continue;
        // The open lane is the barrier's mirror across the street's middle line.
        const content::CityLayout& l = content::SharedCityLayout();
        auto middle = [&](float v) {
            float best = l.Line(0);
            for (int i = 0; i <= l.desc.blocks; ++i)
                if (std::abs(v - l.Line(i)) < std::abs(v - best)) best = l.Line(i);
            return best;
        };
        const float acrossX = std::abs(h.x - middle(h.x)), acrossZ = std::abs(h.z - middle(h.z));
        if (acrossX < acrossZ) aim.x = 2.0f * middle(h.x) - h.x;  // a north-south street
        else aim.z = 2.0f * middle(h.z) - h.z;
        break;
    }
    // Round a queue that does not move, in the other lane, as a cyclist would.
    if (overtakeFor_ > 0.0f && glm::length(Vec3(heading.x, 0.0f, heading.z)) > 1e-3f) {
        overtakeFor_ -= dt;
        const Vec3 dir = glm::normalize(Vec3(heading.x, 0.0f, heading.z));
        aim += Vec3(-dir.z, 0.0f, dir.x) * content::SharedCityLayout().desc.roadWidth * 0.5f;
    }
    const Vec3 to = aim - at;
    const float angle = std::atan2(glm::dot(to, t.Right()), glm::dot(to, t.Forward()));
    const float speed = bike->ForwardSpeed() * packages::bike_physics::kSpeedScale;

    if (reverseFor_ > 0.0f) {
        reverseFor_ -= dt;
        Drive(-1.0f, angle > 0.0f ? -1.0f : 1.0f);
        if (reverseFor_ <= 0.0f) {
            if (course_) hasGoal_ = false;  // the course plans itself again from here
            else PlanTo(goal_);
        }
        return;
    }
    // Slow for a corner ahead and for the end of the path.
    const float turn = std::min(std::abs(angle) / 1.2f, 1.0f);
    float target = cruise + (kCornerSpeed - cruise) * turn;
    target = std::min(target, 4.0f + Flat(path_.back(), at) * 1.5f);
    // Queue behind the traffic and wait for people in the way, as the traffic itself does.
    const float gap = GapAhead(*taxi);
    // On a test course, or with a customer who minds (the client panel said so), stop at a red
    // or yellow signal facing the rider; on a course go slow past people near the way too.
    const bool minds = game::GamePlayScript::clientRequirement && game::GamePlayScript::clientRequirement->redlightPanelty;
    if (course_ || minds) target = std::min(target, SignalLimit(*taxi));
    if (course_ && PersonNear(*taxi)) target = std::min(target, kPeopleSpeed);
    if (overtakeFor_ > 0.0f) target = std::min(target, kCornerSpeed);  // round it slowly
    else if (gap < kFollowGap + 8.0f) target = std::min(target, std::max(0.0f, (gap - kFollowGap) * 2.5f));
    if (target < 1.0f && std::abs(speed) < 1.0f && overtakeFor_ <= 0.0f) queuedFor_ += dt;
    else queuedFor_ = 0.0f;
    if (queuedFor_ > kQueuePatience) {
        queuedFor_ = 0.0f;
        overtakeFor_ = kOvertake;
    }
    const float vertical = std::clamp((target - speed) / 5.0f, -1.0f, 1.0f);
    Drive(vertical, angle / 0.5f);

    if (std::abs(speed) < 1.5f && target > 3.0f) stuckFor_ += dt;
    else stuckFor_ = 0.0f;
    if (stuckFor_ > kStuckAfter) {
        stuckFor_ = 0.0f;
        reverseFor_ = kBackOut;
    }
}

void Autopilot::Step(float dt) {
    hurdlesIn_ -= dt;
    signalsIn_ -= dt;
    phaseFor_ += dt;
    replanIn_ -= dt;
    zonesIn_ -= dt;
    if (HandleScreens()) return;
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    if (!ride || !taxi) {
        Release();
        return;
    }
    // A ride that stands still too long (a customer who never reaches the door) is restarted
    // from the pause screen, as a player would.
    const Vec3 at = taxi->transform.Position();
    if (Flat(at, anchor_) > 3.0f) {
        anchor_ = at;
        stillFor_ = 0.0f;
    } else if ((stillFor_ += dt) > kNoProgress && !restart_) {
        restart_ = ClickUnder(nullptr, "Pause");
        if (restart_) return;
    }
    // A mission or test that has ended waits for its panel.
    if (ride->goal && ride->goal->Ended()) {
        HoldStill();
        return;
    }
    if (auto* test = dynamic_cast<const game::DrivingTestGoal*>(ride->goal.Get()); test && test->Running()) {
        StepDrivingTest(dt, *test);
        return;
    }
    course_ = false;
    // A mission's next customer shows on the progress line: the last one is off, fetch the next.
    if (ride->goal && ride->goal->progressText && ride->goal->progressText->text != progress_) {
        progress_ = ride->goal->progressText->text;
        phase_ = Phase::ToCustomer;
        hasGoal_ = false;
        zonesIn_ = 0.0f;
    }
    const bool gaugeShown = ride->parkingImg && ride->parkingImg->Object().ActiveInHierarchy();
    switch (phase_) {
    case Phase::ToCustomer: {
        // A picked customer walks up and boards; the taxi is held meanwhile.
        if (game::PlayerTriggerHandler::pickCustomer) {
            HoldStill();
            return;
        }
        if (RideErrand(dt)) return;
        engine::SceneObject* zone = NearestCustomerZone();
        if (!zone) {
            // Nobody waiting in sight: roam along the road ahead, which brings customers out.
            if (!hasGoal_ || replanIn_ <= 0.0f || Flat(goal_, taxi->transform.Position()) < kReached)
                PlanTo(taxi->transform.Position() + taxi->transform.Forward() * 40.0f);
            FollowPath(dt, kCruise);
            return;
        }
        if (gaugeShown) {
            HoldStill();
            return;
        }
        // Stop in the lane beside the customer, where the zone's ring lies, not on the pavement.
        Vec3 stop = zone->transform.Position();
        if (const auto* box = zone->GetComponent<engine::BoxCollider>()) {
            stop = zone->transform.TransformPoint(box->Center());
            stop.y = zone->transform.Position().y;
        }
        if (!hasGoal_ || replanIn_ <= 0.0f || Flat(goal_, stop) > 1.0f) PlanTo(stop);
        FollowPath(dt, kCruise);
        return;
    }
    case Phase::Results:
        HoldStill();
        return;
    case Phase::ToDestination:
    case Phase::DropOff: {
        if (gaugeShown) {
            phase_ = Phase::DropOff;
            HoldStill();
            return;
        }
        phase_ = Phase::ToDestination;
        const engine::SceneObject* marker = game::SpawnHandler::TargetTrans.Get();
        if (!marker) {
            HoldStill();
            return;
        }
        if (!hasGoal_ || replanIn_ <= 0.0f) {
            // The route line is what the player follows; the marker itself is the last point.
            std::vector<Vec3> line;
            if (ride->line && ride->line->PositionCount() >= 2) line = ride->line->WorldPositions();
            if (line.size() >= 2) {
                path_ = line;
                path_.push_back(marker->transform.Position());
                next_ = 0;
                goal_ = marker->transform.Position();
                hasGoal_ = true;
                replanIn_ = 1.0f;
            } else {
                PlanTo(marker->transform.Position());
            }
        }
        FollowPath(dt, kCruise);
        return;
    }
    }
}

void Autopilot::StepDrivingTest(float dt, const game::DrivingTestGoal& test) {
    course_ = true;
    const game::SpawnHandler* spawner = game::SpawnHandler::instance.Get();
    const std::size_t level = static_cast<std::size_t>(test.Level());
    if (!spawner || level >= spawner->drivingTest.size() || !spawner->drivingTest[level]) {
        HoldStill();
        return;
    }
    // The gates still standing, in the order the course runs, and the cones.
    const engine::SceneObject& layout = *spawner->drivingTest[level];
    std::vector<engine::SceneObject*> gates;
    for (const char* tag : {"Checkpoint", "Finish"})
        for (engine::Transform* child : layout.transform.Children())
            if (child->Object().CompareTag(tag) && child->Object().ActiveInHierarchy()) gates.push_back(&child->Object());
    if (gates.empty()) {
        HoldStill();
        return;
    }
    if (cones_.empty())
        for (engine::Transform* child : layout.transform.Children())
            if (child->Object().CompareTag("Cone")) cones_.push_back(child->Position());
    if (gates.front() != planGate_) {
        // The gate just passed, or the start, is where the lane to the next one is reckoned from.
        const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
        if (planGate_ && planGatePose_) {
            lastGate_ = planGatePose_->position;
            lastHeading_ = planGatePose_->heading;
        } else if (taxi) {
            lastGate_ = taxi->transform.Position();
            lastHeading_ = taxi->transform.Forward();
        }
        planGatePose_ = GatePose{gates.front()->transform.Position(), gates.front()->transform.Forward()};
        PlanCourse(gates);
    } else if (!hasGoal_) {
        PlanCourse(gates);
    }
    // Slow through the slalom and keep the careful pace elsewhere.
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    float cruise = kCourseCruise;
    for (const Vec3& cone : cones_)
        if (taxi && Flat(cone, taxi->transform.Position()) < 10.0f + kSlalomReach) cruise = kSlalomSpeed;
    FollowPath(dt, cruise);
}

void Autopilot::PlanCourse(const std::vector<engine::SceneObject*>& gates) {
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    if (!taxi) return;
    planGate_ = gates.front();
    replanIn_ = 2.0f;
    hasGoal_ = true;
    // From the vehicle to the next gates; where two gates face different ways the lanes meet at
    // a corner, taken a little wide.
    std::vector<Vec3> points{taxi->transform.Position()};
    // Where the line from `from` along `a` meets the line through `to` along `b`, when they turn.
    auto corner = [&](Vec3 from, Vec3 a, Vec3 to, Vec3 b) {
        a.y = b.y = 0.0f;
        if (glm::dot(glm::normalize(a), glm::normalize(b)) >= 0.7f) return;
        a = glm::normalize(a);
        b = glm::normalize(b);
        const Vec3 d = to - from;
        const float cross = a.x * b.z - a.z * b.x;
        if (std::abs(cross) < 1e-3f) return;
        const float t = (d.x * b.z - d.z * b.x) / cross;
        const Vec3 at = from + a * t + (a - b) * kCornerOutward;
        // A corner the vehicle has already come round is left out.
        const Vec3 past = taxi->transform.Position() - at;
        if (t > 0.0f && !(glm::dot(past, a) > -1.0f && glm::dot(past, b) > 0.0f)) points.push_back(at);
    };
    const std::size_t ahead = std::min<std::size_t>(gates.size(), 3);
    for (std::size_t i = 0; i < ahead; ++i) {
        const engine::Transform& g = gates[i]->transform;
        // The first turn is taken from the gate last passed (or the start), the others gate to gate.
        if (i == 0) corner(lastGate_, lastHeading_, g.Position(), g.Forward());
        else corner(gates[i - 1]->transform.Position(), gates[i - 1]->transform.Forward(), g.Position(), g.Forward());
        points.push_back(g.Position());
    }
    // Round each cone near the line, on alternate sides, in the order they come.
    struct Dodge {
        std::size_t segment;
        float along;
        Vec3 point;
    };
    std::vector<Dodge> dodges;
    for (std::size_t c = 0; c < cones_.size(); ++c) {
        const Vec3 cone = cones_[c];
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vec3 d = points[i + 1] - points[i];
            d.y = 0.0f;
            const float length = glm::length(d);
            if (length < 1e-3f) continue;
            d /= length;
            Vec3 rel = cone - points[i];
            rel.y = 0.0f;
            const float along = glm::dot(rel, d);
            if (along < 0.0f || along > length) continue;
            const Vec3 left(-d.z, 0.0f, d.x);
            if (std::abs(glm::dot(rel, left)) > kConeNearLine) continue;
            const float side = c % 2 == 0 ? 1.0f : -1.0f;
            // Alongside the cone for a short stretch, so the rider passes it straight at the berth.
            const float gap = c + 1 < cones_.size() ? Flat(cones_[c + 1], cone) : 12.0f;
            const float lead = std::min(kConeLead, gap * 0.2f);
            const Vec3 beside = Vec3(cone.x, points[i].y, cone.z) + left * (side * kConeBerth);
            dodges.push_back({i, along - lead, beside - d * lead});
            dodges.push_back({i, along + lead, beside + d * lead});
            break;
        }
    }
    std::sort(dodges.begin(), dodges.end(),
              [](const Dodge& a, const Dodge& b) { return a.segment != b.segment ? a.segment < b.segment : a.along < b.along; });
    path_.clear();
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        path_.push_back(points[i]);
        for (; k < dodges.size() && dodges[k].segment == i; ++k) path_.push_back(dodges[k].point);
    }
    next_ = 1;
    goal_ = path_.back();
}

}  // namespace app
