#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Glm.h"
#include "packages/traffic/CharacterPathFollower.h"
#include "packages/traffic/ThirdPersonMover.h"

// The traffic and pedestrian system as the game uses it: the manager that knows the
// player, keeps traffic and pedestrians spawned around it and holds the live counts.
namespace packages::traffic {

class TrafficVehicle;

// The system's manager: the player it spawns and culls around, and its live counts.
//
// Every `spawnInterval` game seconds, while there is a player, it tops up the cars,
// bicycles and pedestrians it spawned to `maxVehicles`, `maxBicycles` and `maxPedestrians`,
// at most `maxSpawnsPerCheck` at a time, between `spawnMinDistance` and `spawnMaxDistance`
// of the player: vehicles on the path nodes of the loaded scenes (found once and kept),
// facing along their path, pedestrians on the nav mesh's "Walkable" area. Spawned roots that
// were deactivated (by a culler, or a vehicle at the end of its path) are placed again before
// a new copy is made; each placement counts one AddVehicle or AddPedestrian.
class TrafficManager : public engine::Behaviour {
public:
    inline static engine::Ref<TrafficManager> instance;

    // The player followed; when empty, the first active object tagged `playerTag` is taken.
    engine::Ref<engine::SceneObject> player;
    std::string playerTag = "Player";

    // What it spawns: a car or bicycle template has a TrafficVehicle on its root.
    engine::Template carTemplate;
    engine::Template bicycleTemplate;
    engine::Template pedestrianTemplate;
    int maxVehicles = 60;     // cars
    int maxBicycles = 15;
    int maxPedestrians = 50;
    float spawnMinDistance = 60.0f;   // metres from the player
    float spawnMaxDistance = 140.0f;  // metres from the player
    engine::Ref<engine::SceneObject> spawnParent;  // none: spawned at the scene's root
    float spawnInterval = 0.5f;       // game seconds between checks
    int maxSpawnsPerCheck = 8;        // spreads the cost of filling up over several checks
    float spawnClearance = 10.0f;     // no vehicle is placed this near another, metres
    float speedVariation = 0.2f;      // a vehicle's desired speed varies by up to this fraction
    float pedestrianSampleRadius = 5.0f;  // metres a pedestrian spot may move to reach the mesh

    // The player's world position, metres; none while no player is followed.
    std::optional<engine::Vec3> PlayerPosition() {
        if (!player) player = engine::Runtime::Current().FindWithTag(playerTag);
        if (!player) return std::nullopt;
        return player->transform.Position();
    }

    int LivePedestrians() const { return livePedestrians_; }
    int LiveVehicles() const { return liveVehicles_; }
    // Counts one more live pedestrian or vehicle.
    void AddPedestrian() { ++livePedestrians_; }
    void AddVehicle() { ++liveVehicles_; }
    // Counts one fewer; the counts never go below 0.
    void RemovePedestrian() { livePedestrians_ = std::max(0, livePedestrians_ - 1); }
    void RemoveVehicle() { liveVehicles_ = std::max(0, liveVehicles_ - 1); }

    // One spawn check now, placing at most `budget` objects; returns how many it placed.
    int SpawnCheck(int budget);
    // Spawn checks until the counts are reached or nothing more fits; returns how many it placed.
    int FillNow();
    // Forgets the path nodes found so far; the next check looks for them again.
    void RescanNodes() { nodes_.clear(); }

    // Spawned roots of each kind, active or not.
    const std::vector<engine::Ref<engine::SceneObject>>& SpawnedCars() const { return cars_; }
    const std::vector<engine::Ref<engine::SceneObject>>& SpawnedBicycles() const { return bicycles_; }
    const std::vector<engine::Ref<engine::SceneObject>>& SpawnedPedestrians() const { return pedestrians_; }
    // How many of a kind are active.
    static int ActiveCount(const std::vector<engine::Ref<engine::SceneObject>>& spawned);

    void Update() override;

protected:
    void OnCreate() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance.Get() == this) instance.Reset();
    }

private:
    int SpawnVehicles(std::vector<engine::Ref<engine::SceneObject>>& pool, const engine::Template& tmpl, int wanted,
                      int budget, engine::Vec3 centre);
    int SpawnPedestrians(int budget, engine::Vec3 centre);
    // An inactive spawned root ready to be placed again, or null; drops gone or unusable ones.
    engine::SceneObject* Reusable(std::vector<engine::Ref<engine::SceneObject>>& pool);
    engine::SceneObject& Place(std::vector<engine::Ref<engine::SceneObject>>& pool, const engine::Template& tmpl,
                               engine::Vec3 position, engine::Quat rotation);
    bool InRing(engine::Vec3 point, engine::Vec3 centre) const;
    const std::vector<engine::Ref<engine::SceneObject>>& Nodes();

    int livePedestrians_ = 0;
    int liveVehicles_ = 0;
    float sinceCheck_ = 0.0f;
    bool checkedOnce_ = false;
    std::vector<engine::Ref<engine::SceneObject>> nodes_;
    std::vector<engine::Ref<engine::SceneObject>> cars_;
    std::vector<engine::Ref<engine::SceneObject>> bicycles_;
    std::vector<engine::Ref<engine::SceneObject>> pedestrians_;
};

}  // namespace packages::traffic
