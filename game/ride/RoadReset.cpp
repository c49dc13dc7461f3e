/*
 * Puts a stuck taxi back on a traffic lane. ResetToRoad asks Check whether the ride allows it,
 * takes the lane points from Spots nearest first and places the taxi at the first one that Fits
 * accepts. Update enables the button by the same Check, so button and action follow one set of
 * rules.
 */
#include "game/ride/RoadReset.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/bike_physics/BicycleController.h"
#include "packages/traffic/Node.h"

namespace game {

using engine::Vec3;

namespace {

// Lane points are tried this far apart, metres: a car's length is passed in two steps.
constexpr float kSpotSpacing = 2.0f;
// Room kept round the taxi's body at the new place, metres.
constexpr float kMargin = 0.1f;

const char* Reason(RoadReset::Refusal r) {
    switch (r) {
        case RoadReset::Refusal::None: return "";
        case RoadReset::Refusal::NoTaxi: return "there is no taxi";
        case RoadReset::Refusal::RideHeld: return "the ride is held";
        case RoadReset::Refusal::TaxiHeld: return "the taxi is held for a customer";
        case RoadReset::Refusal::Moving: return "the taxi is moving";
        case RoadReset::Refusal::TooSoon: return "the last reset was moments ago";
    }
    return "";
}

}  // namespace

void RoadReset::OnCreate() { instance = this; }

// Returns the first refusal that applies. The missing-taxi test has to stay first, because the
// later ones use the body and the bike without testing them again.
RoadReset::Refusal RoadReset::Check() const {
    const engine::SceneObject* taxi = SpawnHandler::Selected_Taxi.Get();
    const auto* bike = SpawnHandler::_carcontroller.Get();
    const auto* body = bike ? bike->Body() : nullptr;
    if (!taxi || !bike || !body || !taxi->ActiveInHierarchy()) return Refusal::NoTaxi;
    // Paused, or a panel, the results or the failed screen is up: the ride's controls are away.
    if (engine::Time::Scale() <= 0.0f) return Refusal::RideHeld;
    const GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (ride && ride->gpButtons && !ride->gpButtons->ActiveInHierarchy()) return Refusal::RideHeld;
    // Held still while a customer walks up and boards, or gets off: moving it would leave the
    // customer walking to a door that has gone, or skip the drop-off.
    if (body->IsKinematic()) return Refusal::TaxiHeld;
    if (bike->Speed() >= stillSpeed) return Refusal::Moving;
    // Until a reset has been made lastReset_ means nothing, so reset_ is tested first. With a
    // coolDown of 5 and a reset at 20 s, a request at 24 s is refused and one at 25 s is allowed.
    if (reset_ && engine::Time::Now() - lastReset_ < coolDown) return Refusal::TooSoon;
    return Refusal::None;
}

std::vector<RoadReset::Spot> RoadReset::Spots(Vec3 from) const {
    std::vector<Spot> spots;
    // Without lanes the result is empty, which ResetToRoad treats like having no free lane in
    // reach. The flag limits the error to one line per instance.
    if (!lanes) {
        if (!lanesReported_) engine::Log::Error("ride", Object().Name() + ": RoadReset has no lanes in the scene data");
        lanesReported_ = true;
        return spots;
    }
    for (engine::Transform* lane : lanes->transform.Children()) {
        std::vector<Vec3> points;
        // Children without a Node are passed over, so neighbouring points are successive nodes in
        // child order, and that order gives the lane its direction.
        for (engine::Transform* node : lane->Children())
            if (node->Object().GetComponent<packages::traffic::Node>()) points.push_back(node->Position());
        // Written as i + 1 < size because size() - 1 is unsigned and would wrap to a huge value
        // for a lane without nodes.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec3 a = points[i];
            const Vec3 along = points[i + 1] - a;
            const float length = glm::length(Vec3(along.x, 0.0f, along.z));
            // Two nodes at the same place on the map give no direction to turn the taxi to.
            if (length < 1e-3f) continue;
            // Yaw is measured from +z towards +x: a segment along +z gives 0 degrees and one along
            // +x gives 90.
            const float yaw = glm::degrees(std::atan2(along.x, along.z));
            // A 7 m segment gives 3.5, cut to 3 steps, so points lie at 0, 2.33, 4.67 and 7 m. One
            // shorter than 2 m still gets both its ends. Where two segments meet, the node is
            // tried with the yaw of each.
            const int steps = std::max(1, static_cast<int>(length / kSpotSpacing));
            for (int k = 0; k <= steps; ++k) {
                const Vec3 p = a + along * (static_cast<float>(k) / static_cast<float>(steps));
                const float d = glm::length(Vec3(p.x - from.x, 0.0f, p.z - from.z));
                if (d <= reach) spots.push_back({p, yaw, d});
            }
        }
    }
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.distance < b.distance; });
    return spots;
}

bool RoadReset::Fits(const Spot& spot, const engine::SceneObject& taxi) const {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    const engine::Quat turn = engine::EulerDegrees(0.0f, spot.yaw, 0.0f);
    // Has to match the position and yaw that ResetToRoad passes to Place, or the test would judge
    // a different pose from the one the taxi gets.
    const Vec3 origin = spot.position + Vec3(0.0f, dropHeight, 0.0f);
    const engine::Transform& t = taxi.transform;
    // The taxi's own solid boxes, each covered by a row of spheres along its longer side.
    for (const engine::BoxCollider* box : taxi.GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->IsTrigger() || !box->InSimulation()) continue;
        const engine::Transform& bt = box->ObjectTransform();
        const Vec3 size = box->Size() * bt.LossyScale();
        // Brought through world space into the taxi's own frame, so the box can be set down at the
        // new place without moving the taxi.
        const Vec3 centre = t.InverseTransformPoint(bt.TransformPoint(box->Center()));
        const bool alongZ = size.z >= size.x;
        // For a box 1 m wide and 2 m long, radius is 0.6 and half is 1 - 0.6 + 0.1 = 0.5. The
        // count is ceil(1 / 0.6) + 1 = 3, with offsets -0.5, 0 and 0.5. The end spheres reach 1.1
        // m, the box's end plus the margin, and neighbours are at most one radius apart, so they
        // overlap.
        const float radius = std::min(size.x, size.z) * 0.5f + kMargin;
        const float half = std::max(size.x, size.z) * 0.5f - radius + kMargin;
        const int count = std::max(1, static_cast<int>(std::ceil(2.0f * std::max(half, 0.0f) / radius)) + 1);
        for (int i = 0; i < count; ++i) {
            const float offset = count == 1 ? 0.0f : -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(count - 1);
            const Vec3 local = centre + (alongZ ? Vec3(0.0f, 0.0f, offset) : Vec3(offset, 0.0f, 0.0f));
            const Vec3 at = origin + turn * local;
            // Triggers are ignored, so a pick-up zone on the lane doesn't rule the spot out. One
            // overlap of one sphere is enough to reject it.
            if (!world.OverlapSphere(at, radius, engine::kAllLayers, engine::TriggerQuery::Ignore, &taxi).empty())
                return false;
        }
    }
    return true;
}

bool RoadReset::ResetToRoad() {
    // Checked again here, since the button's state dates from the last Update and this method is
    // callable without the button.
    const Refusal refusal = Check();
    if (refusal != Refusal::None) {
        engine::Log::Info("ride", std::string("no reset to the road: ") + Reason(refusal));
        return false;
    }
    engine::SceneObject& taxi = *SpawnHandler::Selected_Taxi;
    auto& bike = *SpawnHandler::_carcontroller;
    for (const Spot& spot : Spots(taxi.transform.Position())) {
        if (!Fits(spot, taxi)) continue;
        bike.Place(spot.position + Vec3(0.0f, dropHeight, 0.0f), spot.yaw);
        // Comes after Place, so the camera snaps to the new pose, and only if this taxi is the one
        // it follows.
        if (auto* camera = packages::bike_physics::BicycleCamera::instance.Get(); camera && camera->Target() == &taxi)
            camera->SnapToTarget();
        // The cool-down starts only after a successful move; a search that found no free lane can
        // be repeated at once.
        lastReset_ = engine::Time::Now();
        reset_ = true;
        engine::Log::Info("ride", "the taxi is back on the road, " + std::to_string(static_cast<int>(spot.distance)) +
                                      " m from where it was stuck");
        return true;
    }
    engine::Log::Info("ride", "no reset to the road: no free lane within " + std::to_string(static_cast<int>(reach)) +
                                  " m");
    return false;
}

void RoadReset::Update() {
    // Evaluated every frame, so the button comes back by itself once the taxi stands still or the
    // cool-down has run out.
    if (engine::Button* b = button.Get()) b->interactable = Check() == Refusal::None;
}

}  // namespace game
