#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "content/city/CityBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"

namespace app {
namespace {

using engine::Vec3;

constexpr float kCruise = 24.0f;       // speedometer units; the speeding line is 35
constexpr float kCornerSpeed = 9.0f;   // speedometer units
constexpr float kLookAhead = 6.0f;     // metres
constexpr float kReached = 3.0f;       // metres to a corner that counts as passed
constexpr float kRoadSearch = 6.0f;    // metres from the taxi to the road it plans from
constexpr float kStuckAfter = 2.5f;    // seconds of game time
constexpr float kBackOut = 1.5f;       // seconds of game time
constexpr float kNoProgress = 30.0f;   // seconds of game time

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
        if (ClickUnder(ride->levelfailScreen.Get(), "Restart")) {
            phase_ = Phase::ToCustomer;
            hasGoal_ = false;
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
            out_ << "autopilot: no progress for " << static_cast<int>(kNoProgress) << " s; restarting the ride\n";
            restart_ = false;
            phase_ = Phase::ToCustomer;
            hasGoal_ = false;
            stillFor_ = 0.0f;
        }
        return true;
    }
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

engine::SceneObject* Autopilot::NearestCustomerZone() const {
    const engine::SceneObject* taxi = game::SpawnHandler::Selected_Taxi.Get();
    game::GamePlayScript* ride = game::GamePlayScript::_instance.Get();
    if (!taxi || !ride) return nullptr;
    engine::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const engine::Ref<engine::SceneObject>& customer : ride->customersList) {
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
    engine::NavPath road;
    if (onRoad) road = mesh.CalculatePath(onRoad->position, goal, roadMask);
    if (road.CornerCount() < 2) road = mesh.CalculatePath(from, goal, engine::NavMesh::kAllAreas);
    path_ = road.corners;
    // Off the mesh the straight line is the plan.
    if (path_.empty() || Flat(path_.back(), goal) > 2.0f) path_.push_back(goal);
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
    while (next_ + 1 < path_.size() && Flat(path_[next_], at) < kReached) ++next_;
    // The pursuit point: the first point along the path at least the look-ahead away.
    Vec3 aim = path_[next_];
    std::size_t aimAt = next_;
    for (std::size_t i = next_; i < path_.size(); ++i) {
        aim = path_[i];
        aimAt = i;
        if (Flat(aim, at) >= kLookAhead) break;
    }
    // Keep to the right-hand lane, as the traffic does, until the goal is near.
    if (aimAt > 0 && Flat(path_.back(), at) > 30.0f) {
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
    const Vec3 to = aim - at;
    const float angle = std::atan2(glm::dot(to, t.Right()), glm::dot(to, t.Forward()));
    const float speed = bike->ForwardSpeed() * packages::bike_physics::kSpeedScale;

    if (reverseFor_ > 0.0f) {
        reverseFor_ -= dt;
        Drive(-1.0f, angle > 0.0f ? -1.0f : 1.0f);
        if (reverseFor_ <= 0.0f) PlanTo(goal_);
        return;
    }
    // Slow for a corner ahead and for the end of the path.
    const float turn = std::min(std::abs(angle) / 1.2f, 1.0f);
    float target = cruise + (kCornerSpeed - cruise) * turn;
    target = std::min(target, 4.0f + Flat(path_.back(), at) * 1.5f);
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
    phaseFor_ += dt;
    replanIn_ -= dt;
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
    const bool gaugeShown = ride->parkingImg && ride->parkingImg->Object().ActiveInHierarchy();
    switch (phase_) {
    case Phase::ToCustomer: {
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
        if (!hasGoal_ || replanIn_ <= 0.0f || Flat(goal_, zone->transform.Position()) > 1.0f)
            PlanTo(zone->transform.Position());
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

}  // namespace app
