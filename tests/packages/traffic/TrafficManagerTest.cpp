/*
 * Checks how the manager keeps a ring round the player stocked with cars, bicycles and
 * pedestrians. SetUp gives it a road, a walkable square, a player, three templates and small
 * limits before any frame runs; stepping time then triggers its checks, and the tests read the
 * spawned lists and live counts. An object that has gone inactive is put to use again, apart from
 * a bicycle whose rider was knocked off. FillNow does the filling in one call, without waiting for
 * a check.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

using engine::Ref;
using packages::traffic::TrafficManager;

// Height is left out, so distances are measured on the ground plane whatever y a spawn point has.
float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }

// A straight road along +Z from z = -300 to z = 300 with nodes every 10 m, a walkable
// square of 300 m round the origin, a player at the origin and a manager with small counts.
// Spawned vehicles and pedestrians stand still, so they stay where they were placed.
class TrafficManagerTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        road = Road(61, Vec3(0, 0, -300), Vec3(0, 0, 1), 10.0f);
        // The square reaches from -150 to 150 on both axes, while the road runs on to 300 either
        // way.
        Floor("Square", Vec3(0, 0, 0), 300, 300);
        player = &SceneObject::Create("Player");
        player->SetTag("Player");
        parent = &SceneObject::Create("Spawned");
        manager = &SceneObject::Create("TrafficData").AddComponent<TrafficManager>();
        manager->carTemplate = VehicleTemplate("Car", false);
        manager->bicycleTemplate = VehicleTemplate("Bicycle", true);
        manager->pedestrianTemplate = engine::Template("Pedestrian", [](SceneObject& root) {
            root.SetTag("People");
            root.AddComponent<engine::NavMeshAgent>();
        });
        manager->maxVehicles = 5;
        manager->maxBicycles = 2;
        manager->maxPedestrians = 4;
        manager->spawnParent = parent;
        manager->speedVariation = 0.0f;
    }
    static engine::Template VehicleTemplate(const std::string& name, bool bicycle) {
        return engine::Template(name, [bicycle](SceneObject& root) {
            root.SetTag(bicycle ? "Bcycle" : "Vehicle");
            auto& v = root.AddComponent<TrafficVehicle>();
            v.bicycle = bicycle;
            // A desired speed of 0 keeps the spawned vehicle on its node, which the check of the
            // 10 m to its target depends on.
            v.desiredSpeed = 0.0f;
        });
    }
    void ExpectInRing(const std::vector<Ref<SceneObject>>& spawned) {
        for (const auto& r : spawned) {
            const float d = FlatDistance(r->transform.Position(), player->transform.Position());
            EXPECT_GE(d, manager->spawnMinDistance) << r->Name();
            EXPECT_LE(d, manager->spawnMaxDistance) << r->Name();
        }
    }

    std::vector<SceneObject*> road;
    SceneObject* player = nullptr;
    SceneObject* parent = nullptr;
    TrafficManager* manager = nullptr;
};

TEST_F(TrafficManagerTest, FillsTheRingAroundThePlayerUpToTheCounts) {
    RunSeconds(3.0f);
    ASSERT_EQ(manager->SpawnedCars().size(), 5u);
    ASSERT_EQ(manager->SpawnedBicycles().size(), 2u);
    ASSERT_EQ(manager->SpawnedPedestrians().size(), 4u);
    EXPECT_EQ(manager->LiveVehicles(), 7);
    EXPECT_EQ(manager->LivePedestrians(), 4);
    ExpectInRing(manager->SpawnedCars());
    ExpectInRing(manager->SpawnedBicycles());
    ExpectInRing(manager->SpawnedPedestrians());

    std::vector<Ref<SceneObject>> vehicles = manager->SpawnedCars();
    vehicles.insert(vehicles.end(), manager->SpawnedBicycles().begin(), manager->SpawnedBicycles().end());
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        SceneObject& v = *vehicles[i];
        EXPECT_EQ(v.transform.Parent(), &parent->transform);
        // On a node, facing along the road, heading for the next node.
        const auto& tv = *v.GetComponent<TrafficVehicle>();
        EXPECT_EQ(tv.status, VehicleStatus::AI);
        ASSERT_TRUE(tv.targetNode);
        // Nodes are 10 m apart, so a target 10 m further along z means the vehicle stands at one
        // node and heads for the next.
        EXPECT_NEAR(tv.targetNode->transform.Position().z - v.transform.Position().z, 10.0f, 1e-3f);
        EXPECT_GT(glm::dot(v.transform.Forward(), Vec3(0, 0, 1)), 0.999f);
        // Starting at i + 1 compares each pair once and never a vehicle with itself, whose
        // distance would be 0.
        for (std::size_t j = i + 1; j < vehicles.size(); ++j)
            EXPECT_GE(FlatDistance(v.transform.Position(), vehicles[j]->transform.Position()),
                      manager->spawnClearance);
    }
    for (const auto& p : manager->SpawnedPedestrians()) {
        auto hit = engine::NavMesh::Current().SamplePosition(p->transform.Position(), 0.5f,
                                                             engine::NavMesh::AreaMask("Walkable"));
        EXPECT_TRUE(hit.has_value());
    }
}

TEST_F(TrafficManagerTest, SpawnsAtMostItsBudgetPerCheck) {
    manager->maxSpawnsPerCheck = 3;
    Frames(1);
    EXPECT_EQ(manager->SpawnedCars().size() + manager->SpawnedBicycles().size() +
                  manager->SpawnedPedestrians().size(),
              3u);
    // One frame and 0.4 s is still before the second check; 0.2 s more passes it. The first three
    // spawns are all cars, and a second budget of three covers the two cars still to come.
    RunSeconds(0.4f);  // the next check is 0.5 s after the first
    EXPECT_EQ(manager->SpawnedCars().size(), 3u);
    RunSeconds(0.2f);
    EXPECT_EQ(manager->SpawnedCars().size(), 5u);
}

TEST_F(TrafficManagerTest, ReusesDeactivatedObjectsBeforeMakingNewOnes) {
    RunSeconds(2.0f);
    // Copies of the lists, so that the same objects can be looked up after the manager has
    // refilled its own.
    const std::vector<Ref<SceneObject>> cars = manager->SpawnedCars();
    const std::vector<Ref<SceneObject>> people = manager->SpawnedPedestrians();
    ASSERT_EQ(cars.size(), 5u);
    // What a culler does when the player is far: the root off, one fewer live.
    for (int i = 0; i < 2; ++i) {
        cars[static_cast<std::size_t>(i)]->SetActive(false);
        // The live count is lowered by hand: two calls take it from 7 to 5, and the refill must
        // bring it back to 7.
        manager->RemoveVehicle();
    }
    people[0]->SetActive(false);
    manager->RemovePedestrian();
    player->transform.SetPosition(Vec3(0, 0, 150));  // elsewhere on the road
    RunSeconds(1.0f);
    // New objects beside the inactive ones would have made the lists longer; sizes of 5 and 4 show
    // that the gaps were filled from what was there.
    EXPECT_EQ(manager->SpawnedCars().size(), 5u);
    EXPECT_EQ(manager->SpawnedPedestrians().size(), 4u);
    EXPECT_EQ(TrafficManager::ActiveCount(manager->SpawnedCars()), 5);
    EXPECT_EQ(manager->LiveVehicles(), 7);
    EXPECT_EQ(manager->LivePedestrians(), 4);
    for (int i = 0; i < 2; ++i) {
        SceneObject& again = *cars[static_cast<std::size_t>(i)];
        EXPECT_TRUE(again.ActiveSelf());
        const float d = FlatDistance(again.transform.Position(), player->transform.Position());
        EXPECT_GE(d, manager->spawnMinDistance);
        EXPECT_LE(d, manager->spawnMaxDistance);
    }
    EXPECT_TRUE(people[0]->ActiveSelf());
}

TEST_F(TrafficManagerTest, ABicycleWhoseRiderFellIsReplacedNotReused) {
    RunSeconds(1.0f);
    ASSERT_EQ(manager->SpawnedBicycles().size(), 2u);
    Ref<SceneObject> fallen = manager->SpawnedBicycles()[0];
    TrafficVehicle& bike = *fallen->GetComponent<TrafficVehicle>();
    // A car driven hard into it.
    TrafficVehicle& car = Vehicle(bike.ObjectTransform().Position() - Vec3(0, 0, 6), nullptr);
    car.status = VehicleStatus::Player;
    // Gives the car up to 120 frames, two seconds, to hit, and stops at the first knock. Without
    // the bound a miss would loop for ever.
    for (int i = 0; i < 120 && !bike.KnockedOff(); ++i) {
        car.Move(1.0f, 0.0f, 0.0f, 0.0f);
        Frames(1);
    }
    ASSERT_TRUE(bike.KnockedOff());
    car.Object().SetActive(false);
    fallen->SetActive(false);
    RunSeconds(1.0f);
    // The Ref turns false once its object is destroyed, which tells replacement from reuse: a
    // reused bicycle would still be there.
    EXPECT_FALSE(fallen);
    EXPECT_EQ(TrafficManager::ActiveCount(manager->SpawnedBicycles()), 2);
}

TEST_F(TrafficManagerTest, NothingSpawnsWithoutAPlayer) {
    SceneObject::DestroyImmediate(*player);
    RunSeconds(2.0f);
    EXPECT_TRUE(manager->SpawnedCars().empty());
    EXPECT_TRUE(manager->SpawnedPedestrians().empty());
    EXPECT_EQ(manager->LiveVehicles(), 0);
}

TEST_F(TrafficManagerTest, FindsNodesAddedAfterAnEmptyScan) {
    // No active nodes at the first checks: the manager keeps looking.
    for (SceneObject* n : road) n->SetActive(false);
    RunSeconds(1.0f);
    EXPECT_TRUE(manager->SpawnedCars().empty());
    for (SceneObject* n : road) n->SetActive(true);
    RunSeconds(1.0f);
    EXPECT_EQ(manager->SpawnedCars().size(), 5u);
}

TEST_F(TrafficManagerTest, FillNowPlacesEverythingAtOnceAndTheSameSeedPlacesItTheSame) {
    // Switched off, the manager makes no timed checks of its own, so the 11 (5 cars, 2 bicycles, 4
    // pedestrians) come from FillNow alone, and a second call finds nothing to add.
    manager->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(manager->FillNow(), 11);
    EXPECT_EQ(TrafficManager::ActiveCount(manager->SpawnedCars()), 5);
    EXPECT_EQ(manager->FillNow(), 0);

    // The cars made again twice from the same seed.
    for (const auto& r : manager->SpawnedCars()) SceneObject::DestroyImmediate(*r);
    // The seed is set right before each fill, with the cars gone and the rest left in place, so
    // both fills start alike and draw the same numbers.
    Rt().random.Seed(7);
    const int made = manager->FillNow();
    std::vector<Vec3> a;
    // Each entry is dereferenced, so FillNow must have dropped the destroyed cars from the list by
    // now.
    for (const auto& r : manager->SpawnedCars()) a.push_back(r->transform.Position());
    for (const auto& r : manager->SpawnedCars()) SceneObject::DestroyImmediate(*r);
    Rt().random.Seed(7);
    EXPECT_EQ(manager->FillNow(), made);
    std::vector<Vec3> b;
    for (const auto& r : manager->SpawnedCars()) b.push_back(r->transform.Position());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 5u);
}

}  // namespace
}  // namespace traffictest
