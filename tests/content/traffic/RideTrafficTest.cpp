/*
 * Checks the city's signals and traffic in two settings. The CitySignals tests load the city and
 * inspect how lights, crossing signals and bus paths line up with the road network and navigation
 * mesh. The RideTraffic test loads the day scene by name, lets time pass, and follows one run in
 * order: the set-up, the signals coming on, the streets filling, and traffic being switched off.
 * Its later checks depend on the seconds already run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "content/traffic/RideTraffic.h"
#include "content/traffic/TrafficNetwork.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ride/GamePlayScript.h"
#include "game/vehicle/CarControl.h"
#include "game/world/SignalCrossing.h"
#include "game/world/SignalScript.h"
#include "game/world/TrafficLight.h"
#include "packages/spline_mover/PathManager.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficJunction.h"
#include "packages/traffic/TrafficManager.h"
#include "packages/traffic/TrafficVehicle.h"
#include "tests/content/city/TestCityFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Loads the city for each test, after the base set-up. The `city` the tests read comes from the
// base fixture.
class CitySignals : public citytest::TestCityFixture {
protected:
    void SetUp() override {
        TestCityFixture::SetUp();
        LoadCity();
    }
};

TEST_F(CitySignals, EveryApproachOfASignalisedJunctionHasALightShowingItsStopLine) {
    std::vector<game::TrafficLight*> lights = city.signals->GetComponentsInChildren<game::TrafficLight>(true);
    // Counts stop-line nodes over all turns of all junctions, so a turn with two nodes calls for
    // two lights.
    int approaches = 0;
    for (auto* junction : Rt().FindObjectsOfType<packages::traffic::TrafficJunction>())
        for (const auto& turn : junction->approaches) approaches += static_cast<int>(turn.nodes.size());
    // Without this, a city with no junctions and no lights would pass the comparison below as 0 ==
    // 0.
    ASSERT_GT(approaches, 0);
    EXPECT_EQ(static_cast<int>(lights.size()), approaches);
    std::set<SceneObject*> shown;
    for (game::TrafficLight* light : lights) {
        ASSERT_TRUE(light->currentNode);
        auto* node = light->currentNode->GetComponent<packages::traffic::Node>();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->trafficNode);
        // The insert reports false for a node already in the set. Together with the equal counts
        // this pairs lights and stop lines one to one.
        EXPECT_TRUE(shown.insert(light->currentNode.Get()).second) << "two lights show one stop line";
        for (const auto* lamp : {&light->redLight, &light->yellowLight, &light->greenLight}) ASSERT_TRUE(*lamp);
        ASSERT_TRUE(light->SignalCube);
        EXPECT_LT(glm::distance(light->SignalCube->transform.Position(), light->currentNode->transform.Position()),
                  0.1f);
        // The pole stands on the kerb beside its lane, facing the traffic that waits there.
        const Vec3 pole = light->ObjectTransform().Position();
        EXPECT_LT(glm::distance(pole, light->currentNode->transform.Position()), 4.0f);
        // The two directions must nearly oppose each other: for unit vectors, a dot product below
        // -0.9 leaves about 26 degrees of error.
        EXPECT_LT(glm::dot(light->ObjectTransform().Forward(), node->directionLookAt), -0.9f);
    }
}

TEST_F(CitySignals, CrossingSignalsGuardTheLaneIntoAJunctionOnTheZebraCrossing) {
    std::vector<game::SignalScript*> signals = city.signals->GetComponentsInChildren<game::SignalScript>(true);
    ASSERT_GE(signals.size(), 5u);
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int crossing = engine::NavMesh::AreaMask("Crossing");
    for (game::SignalScript* signal : signals) {
        SCOPED_TRACE(signal->Object().Name());
        for (const auto* lamp : {&signal->Red, &signal->Yellow, &signal->Green}) ASSERT_TRUE(*lamp);
        ASSERT_TRUE(signal->SignalTrigger);
        // A signal has two trigger volumes: one on this separate object, which can be switched on
        // and off, and one on the signal object itself.
        SceneObject& trigger = *signal->SignalTrigger;
        EXPECT_NE(trigger.GetComponent<game::SignalCrossing>(), nullptr);
        auto* box = trigger.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        auto* own = signal->Object().GetComponent<engine::BoxCollider>();
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->IsTrigger());
        // Both volumes lie over the zebra stripes, the red-light one on a single lane.
        for (engine::BoxCollider* volume : {box, own}) {
            // The collider's centre is in its object's own space, so it is transformed to world
            // space before the mesh is asked about it.
            const Vec3 centre = volume->ObjectTransform().TransformPoint(volume->Center());
            // The height is flattened to zero because the volume's centre may be above the road.
            // The mask admits crossing areas alone, so a hit means stripes within half a unit.
            auto hit = nav.SamplePosition({centre.x, 0.0f, centre.z}, 0.5f, crossing);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->area, engine::NavAreaIndex(engine::NavArea::Crossing));
        }
        // One lane is half the road's width; a volume across both lanes would exceed the 0.6
        // limit.
        EXPECT_LT(box->Size().x, content::SharedCityLayout().desc.roadWidth * 0.6f);
    }
}

TEST_F(CitySignals, WaypointVehiclesLoopRoundBlocksInTheKerbLane) {
    SceneObject& parent = SceneObject::Create("Traffic");
    const auto buses = content::BuildWaypointTraffic(parent, content::SharedCityLayout(), 3);
    ASSERT_EQ(buses.size(), 3u);
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int road = engine::NavMesh::AreaMask("Road");
    std::set<packages::spline_mover::PathManager*> paths;
    for (const auto& bus : buses) {
        auto* mover = bus->GetComponent<packages::spline_mover::SplineMove>();
        ASSERT_NE(mover, nullptr);
        ASSERT_TRUE(mover->pathContainer);
        // Two buses on one path would make the insert report false, so this requires a path
        // apiece.
        EXPECT_TRUE(paths.insert(mover->pathContainer.Get()).second);
        EXPECT_TRUE(mover->pathContainer->closed);
        // Round the curve, every few metres, on the carriageway and off the sidewalks.
        const float length = mover->pathContainer->Length();
        EXPECT_GT(length, 200.0f);
        // A 200-unit loop gets 50 samples, one each four units.
        for (float d = 0.0f; d < length; d += 4.0f) {
            const Vec3 p = mover->pathContainer->PointAtDistance(d);
            // The search reaches half a unit, so a point on the sidewalk close to the road could
            // still pass this check.
            EXPECT_TRUE(nav.SamplePosition(p, 0.5f, road).has_value()) << d << " m round " << bus->Name();
            auto below = nav.SamplePosition(p, 0.5f, engine::NavMesh::kAllAreas);
            ASSERT_TRUE(below.has_value());
            // The second search admits all areas, and its result must not be sidewalk, which rules
            // out the case the road search lets through.
            EXPECT_NE(below->area, engine::NavAreaIndex(engine::NavArea::Walkable)) << d << " m round " << bus->Name();
        }
    }
    RunSeconds(3.0f);
    // The distance is read after three seconds, so a bus must average more than about 3.3 units
    // per second.
    for (const auto& bus : buses) EXPECT_GT(bus->GetComponent<packages::spline_mover::SplineMove>()->Distance(), 10.0f);
}

// The day city with the ride on top, with traffic.
class RideTraffic : public testsupport::RuntimeFixture {};

TEST_F(RideTraffic, TheRideFillsTheStreetsAroundThePlayerAndSwitchesTheSignalsOn) {
    // Scenes have to be registered before one can be loaded by name, and the mode is stored before
    // the load so that it is in place when the scene starts.
    content::RegisterAll(Rt());
    engine::Prefs().SetInt("Mode", 0);
    Rt().scenes.LoadNow("CityDay");
    Frames(10);
    // The instance is dereferenced below, so the test can't go on without it.
    ASSERT_NE(game::GamePlayScript::_instance.Get(), nullptr);
    packages::traffic::TrafficManager* manager = packages::traffic::TrafficManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    SceneObject& trafficData = manager->Object();
    EXPECT_EQ(trafficData.Name(), "TrafficData");
    EXPECT_EQ(game::GamePlayScript::_instance->TrafficData.Get(), &trafficData);
    EXPECT_EQ(manager->maxVehicles, 60);
    EXPECT_EQ(manager->maxBicycles, 15);
    EXPECT_EQ(manager->maxPedestrians, 50);
    EXPECT_EQ(manager->spawnParent.Get(), &trafficData);
    // The one car a developer can drive, driving itself as traffic until told otherwise.
    SceneObject* debugCar = trafficData.transform.Find("DebugCar") ? &trafficData.transform.Find("DebugCar")->Object()
                                                                    : nullptr;
    // The lookup above yields null when the child is missing, and the test must end here before
    // using it.
    ASSERT_NE(debugCar, nullptr);
    auto* control = debugCar->GetComponent<game::CarControl>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->m_Car);
    EXPECT_EQ(control->m_Car->status, packages::traffic::VehicleStatus::AI);

    // Long enough for the signals to come on, yet short enough that the crossing signals are still
    // in their first red.
    RunSeconds(8.0f);
    // Switched on 2 s after the first frame, the crossing signals all began at red.
    std::optional<content::CityObjects> city = content::FindCity();
    ASSERT_TRUE(city.has_value());
    EXPECT_TRUE(city->signals->ActiveInHierarchy());
    for (game::SignalScript* signal : city->signals->GetComponentsInChildren<game::SignalScript>()) {
        EXPECT_TRUE(signal->Red->ActiveSelf());
        EXPECT_FALSE(signal->Green->ActiveSelf());
        EXPECT_TRUE(signal->SignalTrigger->ActiveSelf());
    }
    // Junction lights near the player show their node; far ones stay dark.
    const Vec3 player = *manager->PlayerPosition();
    // Counting lights in range apart from those lit shows whether any nearby light stayed dark.
    int lit = 0, near = 0;
    for (game::TrafficLight* light : city->signals->GetComponentsInChildren<game::TrafficLight>()) {
        const bool on =
            light->redLight->ActiveSelf() || light->yellowLight->ActiveSelf() || light->greenLight->ActiveSelf();
        // Distances from 150 to 250 are left unchecked, so a light 200 away may be on or off
        // without failing.
        if (glm::distance(light->currentNode->transform.Position(), player) < 150.0f) {
            ++near;
            lit += on ? 1 : 0;
        } else if (glm::distance(light->currentNode->transform.Position(), player) > 250.0f) {
            EXPECT_FALSE(on);
        }
    }
    // Some light has to be in range, or the equality below would hold as 0 == 0.
    EXPECT_GT(near, 0);
    EXPECT_EQ(lit, near);
    // The ring fills a few objects per spawn check.
    RunSeconds(4.0f);
    const int cars = packages::traffic::TrafficManager::ActiveCount(manager->SpawnedCars());
    const int bicycles = packages::traffic::TrafficManager::ActiveCount(manager->SpawnedBicycles());
    const int people = packages::traffic::TrafficManager::ActiveCount(manager->SpawnedPedestrians());
    // These are floors below the limits of 60, 15 and 50, since the streets fill gradually and
    // need not be full after these twelve seconds.
    EXPECT_GE(cars, 40);
    EXPECT_GE(bicycles, 10);
    EXPECT_GE(people, 30);
    for (const auto& car : manager->SpawnedCars()) {
        // The list can hold empty entries, which are passed over before the car is used.
        if (!car) continue;
        EXPECT_EQ(car->transform.Parent(), &trafficData.transform);
    }
    // The waypoint buses go round their blocks.
    auto buses = trafficData.GetComponentsInChildren<packages::spline_mover::SplineMove>();
    int moving = 0;
    // A bus counts as moving when it has a path and has covered more than ten units; one without a
    // path adds nothing and its distance isn't read.
    for (auto* bus : buses) moving += bus->pathContainer && bus->Distance() > 10.0f ? 1 : 0;
    EXPECT_EQ(moving, 3);
    // The ride's traffic switch takes all of it away and brings it back.
    game::GamePlayScript::_instance->ActiveTrafficFun(false);
    // One frame lets the switch take effect before the cars are looked at.
    Frames(1);
    for (const auto& car : manager->SpawnedCars()) {
        if (!car) continue;
        // Asks about the hierarchy, so a car counts as off whether it or a parent was deactivated.
        EXPECT_FALSE(car->ActiveInHierarchy());
    }
}

}  // namespace
