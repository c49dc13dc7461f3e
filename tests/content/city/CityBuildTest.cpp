/*
 * Builds the city into the running scene and checks what the game will look up there: zones,
 * stations, water, missions, lamps and the navigation mesh. Apart from the test of an empty scene,
 * each test calls Build first and then reaches the objects through the copied handles, through
 * tags and paths in the runtime, or through positions taken from SharedCityLayout. The shared
 * layout is the plan that the built scene and its mesh are measured against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/city/CityBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "game/ride/FinalPoint.h"
#include "game/world/ServiceStationNumber.h"
#include "game/world/waterScript.h"
#include "tests/content/city/TestCityFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using content::CityLook;
using content::CityObjects;
using engine::SceneObject;
using engine::Vec3;

class CityBuild : public citytest::TestCityFixture {
protected:
    // The handles are copied after LoadCity has run, so `objects` is of use only once a test has
    // called Build.
    void Build(CityLook look) {
        LoadCity(look);
        objects = city;
    }
    // Lists direct children only and keeps their order. The zone test relies on that order to pair
    // a zone with the drop point of the same index.
    std::vector<SceneObject*> Children(const engine::Ref<SceneObject>& parent) {
        std::vector<SceneObject*> out;
        for (engine::Transform* t : parent->transform.Children()) out.push_back(&t->Object());
        return out;
    }
    CityObjects objects;
};

TEST_F(CityBuild, ZonesAreInactiveUntilSwitchedOnAndEachLeadsToAnotherZonesDropPoint) {
    Build(CityLook::Day);
    ASSERT_TRUE(objects.pickPoints);
    EXPECT_FALSE(objects.pickPoints->ActiveSelf());
    const std::vector<SceneObject*> zones = Children(objects.pickPoints);
    const std::vector<SceneObject*> drops = Children(objects.dropPoints);
    ASSERT_GE(zones.size(), 24u);
    // Equal sizes are asserted, not just expected, because the loop indexes `drops` with the
    // zone's number.
    ASSERT_EQ(drops.size(), zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        SceneObject& zone = *zones[i];
        EXPECT_EQ(zone.Tag(), "FinalPositionPath");
        auto* point = zone.GetComponent<game::FinalPoint>();
        ASSERT_NE(point, nullptr) << zone.Name();
        ASSERT_TRUE(point->FinalPosition) << zone.Name();
        // The target must be one of the listed drop points, and its index shows whose it is: index
        // i would be the zone's own kerb, a ride to nowhere.
        const auto drop = std::find(drops.begin(), drops.end(), point->FinalPosition.Get());
        ASSERT_NE(drop, drops.end());
        EXPECT_NE(static_cast<std::size_t>(drop - drops.begin()), i) << "a zone leads to its own kerb";
        // The route line aims at the destination's second child.
        ASSERT_GE(point->FinalPosition->transform.ChildCount(), 2);
        // The trip is the straight distance from this zone's own drop point to its destination's,
        // not the way by road.
        const float trip = glm::distance(drops[i]->transform.Position(), point->FinalPosition->transform.Position());
        EXPECT_GE(trip, 100.0f);
        EXPECT_LE(trip, 700.0f);
        auto* volume = zone.GetComponent<engine::BoxCollider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->IsTrigger());
    }
}

TEST_F(CityBuild, StationsCarryTheirTagsVolumesAndTappableNumbers) {
    Build(CityLook::Day);
    std::set<int> numbers;
    int service = 0, gas = 0;
    for (SceneObject* s : engine::Runtime::Current().FindByPath("Environment/Stations")) {
        for (engine::Transform* t : s->transform.Children()) {
            SceneObject& station = t->Object();
            const bool isService = station.CompareTag("ServiceStation");
            // A child with neither tag stops the test, since the line below would otherwise count
            // it as a gas station.
            ASSERT_TRUE(isService || station.CompareTag("GasStation")) << station.Name();
            (isService ? service : gas)++;
            auto* volume = station.GetComponent<engine::BoxCollider>();
            ASSERT_NE(volume, nullptr);
            EXPECT_TRUE(volume->IsTrigger());
            engine::Transform* icon = station.transform.Find("MapIcon");
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->Object().Layer(), content::kMapIconLayer);
            // Only service stations carry a number, so a number found on an icon also has to
            // belong to a service station.
            if (auto* number = icon->Object().GetComponent<game::ServiceStationNumber>()) {
                EXPECT_TRUE(isService);
                numbers.insert(number->stationNo);
            }
        }
    }
    EXPECT_EQ(service, 4);
    EXPECT_EQ(gas, 4);
    // The set drops repeats: numbers 1, 2, 2 and 4 would leave three entries and fail, so with
    // four service stations each number is used once.
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4}));
    for (const auto& route : objects.serviceStations) EXPECT_TRUE(route);
}

TEST_F(CityBuild, TheCanalsWaterVolumesEndRidesAndTheMapCameraCanTapStations) {
    Build(CityLook::Day);
    const std::vector<SceneObject*> water = engine::Runtime::Current().FindAllWithTag("water");
    ASSERT_GE(water.size(), 2u);
    for (SceneObject* w : water) {
        EXPECT_NE(w->GetComponent<game::waterScript>(), nullptr);
        auto* box = w->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        EXPECT_LT(w->transform.Position().y, 0.0f);
    }
    // A ray straight down onto a service station's icon meets it on the icon layer only.
    engine::SceneObject* icon = engine::Runtime::Current().Find("ServiceStation1/MapIcon");
    ASSERT_NE(icon, nullptr);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    // No frame is stepped here after the build, so the colliders are brought into line with the
    // transforms before the ray is cast.
    physics.SyncTransforms();
    const Vec3 above = icon->transform.Position() + Vec3(0.0f, 100.0f, 0.0f);
    // The mask has the icon layer's bit alone; for a layer 8 it would be 256. Anything on other
    // layers between the start, 100 above, and the icon is passed over.
    auto hit = physics.Raycast(above, {0.0f, -1.0f, 0.0f}, engine::kInfiniteDistance, 1u << content::kMapIconLayer);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object.Get(), icon);
}

TEST_F(CityBuild, StartPointsHurdlesAndLayoutsAreInPlace) {
    Build(CityLook::Day);
    EXPECT_GE(objects.taxiSpawnPoints->transform.ChildCount(), 1);
    EXPECT_EQ(engine::Runtime::Current().FindAllWithTag("Hurdles").size(),
              content::SharedCityLayout().hurdles.size());
    // Slot 0 stays empty so that a mission's number is its index: six slots hold missions 1 to 5.
    // Each of these starts inactive and has its start pose as first child, which other code can
    // take by position.
    ASSERT_EQ(objects.missions.size(), 6u);
    EXPECT_FALSE(objects.missions[0]);
    for (std::size_t m = 1; m < objects.missions.size(); ++m) {
        ASSERT_TRUE(objects.missions[m]);
        EXPECT_FALSE(objects.missions[m]->ActiveSelf());
        EXPECT_EQ(objects.missions[m]->transform.Child(0).Object().Name(), "Start");
    }
    ASSERT_EQ(objects.drivingTests.size(), 4u);
    EXPECT_TRUE(objects.fixedPickPoints);
    EXPECT_FALSE(objects.signals->ActiveSelf());
    // FindCity finds the same objects again by path.
    std::optional<CityObjects> found = content::FindCity();
    // The lookup must give the very same objects, so the handles are compared by pointer; one
    // station route stands for the rest.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pickPoints.Get(), objects.pickPoints.Get());
    EXPECT_EQ(found->taxiSpawnPoints.Get(), objects.taxiSpawnPoints.Get());
    EXPECT_EQ(found->missions.size(), objects.missions.size());
    EXPECT_EQ(found->serviceStations[2].Get(), objects.serviceStations[2].Get());
}

TEST_F(CityBuild, FindCityIsEmptyWithoutACity) { EXPECT_FALSE(content::FindCity().has_value()); }

TEST_F(CityBuild, TheRoadAreaLeadsFromOneZoneToItsDestinationAlongTheStreets) {
    Build(CityLook::Day);
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int road = engine::NavMesh::AreaMask("Road");
    const int walk = engine::NavMesh::AreaMask("Walkable");
    const content::CityLayout& layout = content::SharedCityLayout();
    int checked = 0;
    // Every fifth zone is sampled to keep the path searches few. With the least allowed count of
    // 24 zones that is 0, 5, 10, 15 and 20, just the five that `checked` asks for.
    for (std::size_t i = 0; i < layout.zones.size(); i += 5) {
        const Vec3 from = layout.zones[i].dropPoint.position;
        const Vec3 to = layout.zones[static_cast<std::size_t>(layout.zones[i].target)].dropPoint.position;
        engine::NavPath path = nav.CalculatePath(from, to, road);
        ASSERT_TRUE(path.IsComplete()) << "zone " << i;
        // No route can be shorter than the straight line; the one per cent is slack for rounding.
        // For points 200 apart in x and 100 in z the length must lie between about 221 and, by the
        // limit below, 385.
        EXPECT_GE(path.Length(), glm::distance(from, to) * 0.99f);
        // Streets run on a grid, so the way is at most the walk round the block corners.
        EXPECT_LE(path.Length(), (std::abs(to.x - from.x) + std::abs(to.z - from.z)) * 1.15f + 40.0f);
        // A complete path could still cut a corner, so each bend is checked to lie within half a
        // metre of the road area.
        for (const Vec3& corner : path.corners) {
            auto hit = nav.SamplePosition(corner, 0.5f, road);
            EXPECT_TRUE(hit.has_value()) << "corner off the road near zone " << i;
        }
        ++checked;
    }
    EXPECT_GE(checked, 5);
    // Waiting customers stand on walkable sidewalk; the carriageway is not walkable.
    const Vec3 kerbSide = layout.zones[0].pose.position;
    EXPECT_TRUE(nav.SamplePosition(kerbSide, 0.6f, walk).has_value());
    EXPECT_FALSE(nav.SamplePosition(layout.zones[0].dropPoint.position, 0.6f, walk).has_value());
}

// Takes the parameter interface alone, because CityBuild already derives from the test base class
// and TestWithParam would bring in a second one.
class CityLamps : public CityBuild, public ::testing::WithParamInterface<CityLook> {};

TEST_P(CityLamps, AreLitAtNightOnly) {
    Build(GetParam());
    int lamps = 0, lit = 0;
    // The lamps are the direct children of the first object at this path, which must exist for
    // front() to be valid.
    for (engine::Transform* t : engine::Runtime::Current().FindByPath("Environment/Lamps").front()->transform.Children()) {
        auto* light = t->Object().GetComponent<engine::Light>();
        ASSERT_NE(light, nullptr);
        ++lamps;
        lit += light->Enabled() ? 1 : 0;
    }
    // Without a lower limit on the lamps, a city with none would pass both looks, as zero lit
    // would equal zero lamps.
    EXPECT_GT(lamps, 50);
    EXPECT_EQ(lit, GetParam() == CityLook::Night ? lamps : 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, CityLamps, ::testing::Values(CityLook::Day, CityLook::Night),
                         [](const ::testing::TestParamInfo<CityLook>& p) {
                             // The returned text becomes the end of the test's name, so it must be
                             // alphanumeric and differ between the looks.
                             return p.param == CityLook::Night ? std::string("Night") : std::string("Day");
                         });

}  // namespace

namespace {

// Every customer in the career must be able to walk to the taxi and be ridden to its drop
// point, and every station must be reachable: a stand off the mesh leaves the customer rooted
// and the ride stuck, for the autopilot and a player alike.
TEST_F(CityBuild, EveryCustomerStandIsWalkableAndEveryDropPointAndStationIsReachableByRoad) {
    Build(CityLook::Day);
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int road = engine::NavMesh::AreaMask("Road");
    const int walk = engine::NavMesh::AreaMask("Walkable");
    const content::CityLayout& layout = content::SharedCityLayout();
    // One starting point is enough: when every drop point and station can be reached from here,
    // they all belong to one connected road area, given that roads can be used both ways.
    const Vec3 start = layout.zones[0].dropPoint.position;
    for (std::size_t i = 0; i < layout.zones.size(); ++i) {
        SCOPED_TRACE("zone " + std::to_string(i));
        const content::Zone& z = layout.zones[i];
        // The same 0.6 reach as for zone 0 in the test above, now for every stand, because a
        // single one off the mesh is enough to block a ride.
        EXPECT_TRUE(nav.SamplePosition(z.pose.position, 0.6f, walk).has_value()) << "stand at " << z.pose.position.x << ", " << z.pose.position.z;
        EXPECT_TRUE(nav.CalculatePath(start, z.dropPoint.position, road).IsComplete())
            << "drop point at " << z.dropPoint.position.x << ", " << z.dropPoint.position.z;
    }
    for (std::size_t i = 0; i < layout.stations.size(); ++i) {
        SCOPED_TRACE("station " + std::to_string(i));
        EXPECT_TRUE(nav.CalculatePath(start, layout.stations[i].roadPoint.position, road).IsComplete());
    }
}

}  // namespace
