/*
 * Judges a driving test from its start to a pass or a failure. Begin collects the gates of the
 * layout, spawns the test and leads the route line to the first gate. Nothing is judged until
 * ObjectiveConfirmed; from then on Update ticks off the gates in order by distance, while Collided
 * and RanRedLight can end the test. next_ is both the index of the gate to reach and the number
 * already passed.
 */
#include "game/ride/DrivingTestGoal.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/VehicleContactWatch.h"

namespace game {

namespace {

// Each table has one entry per test, read through Index. Raising kTests without adding entries
// still compiles, but the new name would be a null pointer and the new rewards 0.
constexpr std::array<const char*, DrivingTestGoal::kTests> kNames{"Beginner", "Advance", "Pro"};
constexpr std::array<int, DrivingTestGoal::kTests> kRewardCoins{100, 200, 300};
constexpr std::array<int, DrivingTestGoal::kTests> kRewardXp{100, 200, 300};
constexpr std::array<bool, DrivingTestGoal::kTests> kTraffic{false, true, true};
constexpr std::array<bool, DrivingTestGoal::kTests> kRedLightsEnd{false, false, true};
// A touch whose every point pushes up this much is the vehicle resting on something.
constexpr float kFromBelow = 0.7f;

// Levels 1 to 3 become entries 0 to 2. Others are clamped, so 0 reads entry 0 and 7 reads entry 2.
std::size_t Index(int level) { return static_cast<std::size_t>(std::clamp(level, 1, DrivingTestGoal::kTests) - 1); }

// Height is left out, so a gate standing higher or lower than the vehicle can still be reached.
float FlatDistance(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

std::string DrivingTestGoal::LevelName() const { return std::string(kNames[Index(Level())]) + " test"; }

int DrivingTestGoal::RewardCoins() const { return kRewardCoins[Index(Level())]; }

int DrivingTestGoal::RewardXp() const { return kRewardXp[Index(Level())]; }

bool DrivingTestGoal::Begin(int level) {
    SpawnHandler* spawner = Spawner();
    // Layouts are indexed by the level itself, unlike the tables above, so test 3 needs a list of
    // at least four entries.
    if (!spawner || level < 1 || level > kTests || level >= static_cast<int>(spawner->drivingTest.size()) ||
        !spawner->drivingTest[static_cast<std::size_t>(level)]) {
        engine::Log::Error("ride", "no layout for driving test " + std::to_string(level));
        return false;
    }
    engine::SceneObject& layout = *spawner->drivingTest[static_cast<std::size_t>(level)];
    // Checkpoints in the layout's order, then the finish.
    gates_.clear();
    for (engine::Transform* child : layout.transform.Children())
        if (child->Object().CompareTag("Checkpoint")) gates_.emplace_back(child->Object());
    for (engine::Transform* child : layout.transform.Children())
        if (child->Object().CompareTag("Finish")) gates_.emplace_back(child->Object());
    if (gates_.empty()) {
        engine::Log::Error("ride", "driving test " + std::to_string(level) + " has no checkpoints");
        return false;
    }
    // The refusals all lie above this line, so a test that cannot run spawns nothing and is never
    // marked as running.
    spawner->SpawnDrivingTest(level);
    StartRunning(level);
    next_ = 0;
    judging_ = false;
    for (const auto& gate : gates_) gate->SetActive(true);
    if (GamePlayScript* ride = Ride()) ride->ActiveTrafficFun(kTraffic[Index(level)]);
    if (engine::SceneObject* vehicle = SpawnHandler::Selected_Taxi.Get()) {
        // A watch already on the vehicle is reused, so starting a second test does not add
        // another.
        auto* watch = vehicle->GetComponent<VehicleContactWatch>();
        if (!watch) watch = &vehicle->AddComponent<VehicleContactWatch>();
        watch->test = this;
    } else {
        ReportMissing("player vehicle");
    }
    GuideTo(gates_.front());
    ShowProgress();
    return true;
}

void DrivingTestGoal::ShowProgress() {
    // next_ counts from 0, so 0 of 5 reads "Checkpoint 1 / 5". After the last gate the minimum
    // holds it at 5 / 5.
    SetProgress("Checkpoint " + std::to_string(std::min(next_ + 1, Checkpoints())) + " / " +
                std::to_string(Checkpoints()));
}

void DrivingTestGoal::GuideTo(const engine::Ref<engine::SceneObject>& gate) {
    SpawnHandler* spawner = Spawner();
    if (!spawner || !spawner->mapPath) {
        ReportMissing("route line");
        return;
    }
    spawner->mapPath->Target = gate;
    spawner->mapPath->SetEnabled(true);
}

void DrivingTestGoal::ObjectiveConfirmed() {
    if (Running()) judging_ = true;
}

void DrivingTestGoal::Update() {
    if (!Judging() || next_ >= Checkpoints()) return;
    const engine::SceneObject* vehicle = SpawnHandler::Selected_Taxi.Get();
    const engine::Ref<engine::SceneObject>& gate = gates_[static_cast<std::size_t>(next_)];
    if (!vehicle || !gate) return;
    if (FlatDistance(vehicle->transform.Position(), gate->transform.Position()) > reachRadius) {
        // A tap on the map may lead the line elsewhere; an empty target leads back here.
        SpawnHandler* spawner = Spawner();
        if (spawner && spawner->mapPath && !spawner->mapPath->Target) GuideTo(gate);
        return;
    }
    gate->SetActive(false);
    ++next_;
    // Must be tested before gates_ is indexed again, since next_ is now one past the last gate.
    if (next_ >= Checkpoints()) {
        Pass();
        return;
    }
    GuideTo(gates_[static_cast<std::size_t>(next_)]);
    ShowProgress();
}

void DrivingTestGoal::Collided(const engine::Contact& contact) {
    if (!Judging()) return;
    // A single point with a normal.y under 0.7 makes this a collision, even if the others push up.
    // A contact without points counts as a collision too.
    bool fromBelow = contact.pointCount > 0;
    for (int i = 0; i < contact.pointCount; ++i)
        if (contact.points[static_cast<std::size_t>(i)].normal.y < kFromBelow) fromBelow = false;
    if (fromBelow) return;
    const std::string& tag = contact.tag;
    RideFailure failure = RideFailure::HitWall;
    if (tag == "Cone") failure = RideFailure::HitCone;
    else if (tag == "Vehicle" || tag == "Bcycle" || tag == "Traffic") failure = RideFailure::HitTraffic;
    else if (tag == "People" || tag == "Customer") failure = RideFailure::HitPerson;
    else if (contact.body) failure = RideFailure::HitTraffic;  // anything else that moves
    Fail(failure);
}

void DrivingTestGoal::RanRedLight() {
    if (Judging() && kRedLightsEnd[Index(Level())]) Fail(RideFailure::RedLight);
}

}  // namespace game
