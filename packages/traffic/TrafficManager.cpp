/*
 * Keeps cars, bicycles and pedestrians topped up in a ring around the player. Update and FillNow
 * both go through SpawnCheck, which takes the player's position as the ring's centre and shares
 * one budget among the three kinds. Each spawner compares the active roots in its pool with the
 * wanted number, looks for a free spot and has Place revive an inactive root or instantiate the
 * template. Inactive roots stay in their pool, so switching one off makes it available for reuse.
 */
#include "packages/traffic/TrafficManager.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficVehicle.h"

namespace packages::traffic {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Flat(a - b)); }

constexpr int kPedestrianTries = 4;  // random spots tried per pedestrian before the check gives up

}  // namespace

int TrafficManager::ActiveCount(const std::vector<Ref<SceneObject>>& spawned) {
    int count = 0;
    for (const auto& r : spawned)
        if (const SceneObject* o = r.Get(); o && o->ActiveSelf()) ++count;
    return count;
}

void TrafficManager::Update() {
    sinceCheck_ += engine::Time::DeltaTime();
    // The first check runs at once, so traffic is there when the ride starts.
    if (checkedOnce_ && sinceCheck_ < spawnInterval) return;
    checkedOnce_ = true;
    // The timer restarts from zero and drops any excess, so a frame longer than spawnInterval
    // still leads to a single check.
    sinceCheck_ = 0.0f;
    SpawnCheck(maxSpawnsPerCheck);
}

// Repeats checks without waiting for the timer until a pass places nothing, be it for full counts,
// lack of room or no player. With 125 objects missing and 8 per check, 15 passes place 120, the
// 16th places 5 and the 17th returns 0, provided they all fit.
int TrafficManager::FillNow() {
    int total = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int placed = SpawnCheck(std::max(1, maxSpawnsPerCheck));
        if (placed == 0) break;
        total += placed;
    }
    return total;
}

int TrafficManager::SpawnCheck(int budget) {
    const std::optional<Vec3> centre = PlayerPosition();
    if (!centre || budget <= 0) return 0;
    int placed = 0;
    // Cars draw on the budget first: with a budget of 8 and 6 cars placed, bicycles and
    // pedestrians share the remaining 2.
    if (carTemplate) placed += SpawnVehicles(cars_, carTemplate, maxVehicles, budget - placed, *centre);
    if (bicycleTemplate) placed += SpawnVehicles(bicycles_, bicycleTemplate, maxBicycles, budget - placed, *centre);
    if (pedestrianTemplate) placed += SpawnPedestrians(budget - placed, *centre);
    return placed;
}

bool TrafficManager::InRing(Vec3 point, Vec3 centre) const {
    const float d = FlatDistance(point, centre);
    return d >= spawnMinDistance && d <= spawnMaxDistance;
}

const std::vector<Ref<SceneObject>>& TrafficManager::Nodes() {
    // The scene is searched only when no known node is left; while one survives, nodes that appear
    // later stay unknown until RescanNodes.
    std::erase_if(nodes_, [](const Ref<SceneObject>& r) { return !r; });
    if (nodes_.empty())
        for (Node* node : engine::Runtime::Current().FindObjectsOfType<Node>()) nodes_.emplace_back(&node->Object());
    return nodes_;
}

// Prunes and searches in one pass; returning true drops the entry from the pool. After a find,
// dead entries are still dropped but other inactive roots are left alone. The found root stays
// pooled and inactive, so Place can ask again and get it.
SceneObject* TrafficManager::Reusable(std::vector<Ref<SceneObject>>& pool) {
    SceneObject* found = nullptr;
    std::erase_if(pool, [&](const Ref<SceneObject>& r) {
        SceneObject* o = r.Get();
        if (!o || o->IsBeingDestroyed()) return true;
        if (found || o->ActiveSelf()) return false;
        // A bicycle whose rider has fallen off is no use as traffic any more.
        if (const auto* v = o->GetComponentInChildren<TrafficVehicle>(true); v && v->KnockedOff()) {
            SceneObject::Destroy(*o);
            return true;
        }
        found = o;
        return false;
    });
    return found;
}

SceneObject& TrafficManager::Place(std::vector<Ref<SceneObject>>& pool, const engine::Template& tmpl, Vec3 position,
                                   engine::Quat rotation) {
    if (SceneObject* again = Reusable(pool)) {
        again->transform.SetPosition(position);
        again->transform.SetRotation(rotation);
        again->SetActive(true);
        return *again;
    }
    SceneObject& made = tmpl.Instantiate(position, rotation, spawnParent ? &spawnParent->transform : nullptr);
    pool.emplace_back(&made);
    return made;
}

int TrafficManager::SpawnVehicles(std::vector<Ref<SceneObject>>& pool, const engine::Template& tmpl, int wanted,
                                  int budget, Vec3 centre) {
    int missing = wanted - ActiveCount(pool);
    if (missing <= 0 || budget <= 0) return 0;
    std::vector<SceneObject*> candidates;
    for (const auto& r : Nodes()) {
        SceneObject* node = r.Get();
        if (!node || !node->ActiveInHierarchy() || !InRing(node->transform.Position(), centre)) continue;
        const Node* n = node->GetComponent<Node>();
        if (n && n->nextNode) candidates.push_back(node);
    }
    engine::Random& random = engine::Runtime::Current().random;
    int placed = 0;
    while (placed < budget && missing > 0 && !candidates.empty()) {
        const auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())));
        SceneObject* node = candidates[pick];
        // Overwriting the pick with the last entry removes it cheaply. A node is drawn at most
        // once per call, so rejected spots cannot keep the loop going.
        candidates[pick] = candidates.back();
        candidates.pop_back();
        const Vec3 at = node->transform.Position();
        bool clear = true;
        for (const TrafficVehicle* v : TrafficVehicle::Live())
            if (FlatDistance(v->ObjectTransform().Position(), at) < spawnClearance) {
                clear = false;
                break;
            }
        if (!clear) continue;
        // The vehicle stands on this node and heads for the one after it. At a junction NextAfter
        // draws the exit, so the facing below matches the exit it will take.
        const Ref<SceneObject> target = TrafficVehicle::NextAfter(*node);
        if (!target) continue;
        const Vec3 along = Flat(target->transform.Position() - at);
        const engine::Quat facing = engine::LookRotation(glm::length(along) > 1e-4f ? along : Vec3(0, 0, 1));

        // Asked before Place, which uses up the inactive root. The speed factor multiplies the
        // stored desiredSpeed, so only new copies get it: with 0.2, a speed of 10 becomes 8 to 12,
        // while repeating it on reuse could reach 14.4.
        const bool fresh = Reusable(pool) == nullptr;
        SceneObject& root = Place(pool, tmpl, at, facing);
        if (auto* vehicle = root.GetComponentInChildren<TrafficVehicle>(true)) {
            if (fresh && speedVariation > 0.0f)
                vehicle->desiredSpeed *= 1.0f + random.Range(-speedVariation, speedVariation);
            vehicle->status = VehicleStatus::AI;
            vehicle->SetTargetNode(target);
            vehicle->SetSpeed(0.5f * vehicle->desiredSpeed);
        }
        // Bicycles are counted here too. The cap does not read this tally; it goes by ActiveCount
        // of the pool.
        AddVehicle();
        ++placed;
        --missing;
    }
    return placed;
}

int TrafficManager::SpawnPedestrians(int budget, Vec3 centre) {
    int missing = maxPedestrians - ActiveCount(pedestrians_);
    if (missing <= 0 || budget <= 0) return 0;
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int walkable = engine::NavMesh::AreaMask("Walkable");
    engine::Random& random = engine::Runtime::Current().random;
    int placed = 0;
    while (placed < budget && missing > 0) {
        std::optional<engine::NavHit> spot;
        for (int attempt = 0; attempt < kPedestrianTries && !spot; ++attempt) {
            const float angle = glm::radians(random.Range(0.0f, 360.0f));
            const float radius = random.Range(spawnMinDistance, spawnMaxDistance);
            const Vec3 guess = centre + Vec3(std::sin(angle), 0.0f, std::cos(angle)) * radius;
            spot = nav.SamplePosition(guess, pedestrianSampleRadius, walkable);
            // Sampling can shift a point out of the ring: a guess at 62 m moved 4 m inwards lies
            // at 58 m, below the default minimum of 60, and costs one try.
            if (spot && !InRing(spot->position, centre)) spot.reset();
        }
        if (!spot) break;  // little walkable ground around here; the next check tries again
        const engine::Quat facing = engine::EulerDegrees(0.0f, random.Range(0.0f, 360.0f), 0.0f);
        SceneObject& root = Place(pedestrians_, pedestrianTemplate, spot->position, facing);
        if (auto* agent = root.GetComponent<engine::NavMeshAgent>()) agent->Warp(spot->position);
        AddPedestrian();
        ++placed;
        --missing;
    }
    return placed;
}

}  // namespace packages::traffic
