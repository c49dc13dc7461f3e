/*
 * Checks the mission and driving-test courses placed in the built city: who waits where, whether
 * each leg has a road route, whether a mission fits its time and whether the courses keep clear of
 * barriers, stations and junctions. SetUp loads the city for every test, and the helpers then
 * combine the course objects from the scene with the navigation mesh and the shared layout. The
 * order of a course's children is its riding order, and the customer and drop point at the same
 * index belong together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/city/CityBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/ride/GameConstants.h"
#include "tests/content/city/TestCityFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A mask is an or of area bits, and a query accepts any area in it. Crossings count as road here,
// so a stop or route that touches one is not taken to be off the road.
constexpr int kRoad = engine::NavAreaMask(engine::NavArea::Road) | engine::NavAreaMask(engine::NavArea::Crossing);
constexpr int kPavement = engine::NavAreaMask(engine::NavArea::Walkable);

// Distance on the ground plane. Height is left out so that the step of a kerb does not count.
float Flat(Vec3 a, Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// Direct children with the tag, in child order. Callers match customers to drop points by index
// and ride the gates in sequence, so the order must be kept.
std::vector<SceneObject*> Tagged(const SceneObject& layout, const char* tag) {
    std::vector<SceneObject*> out;
    for (engine::Transform* child : layout.transform.Children())
        if (child->Object().CompareTag(tag)) out.push_back(&child->Object());
    return out;
}

class CityCoursesTest : public citytest::TestCityFixture {
protected:
    void SetUp() override {
        TestCityFixture::SetUp();
        LoadCity();
    }
    const content::CityLayout& Layout() { return content::SharedCityLayout(); }
    // Levels count from 1, matching the slots. A number past the end throws from at(), and slot 0
    // of the missions holds no object to refer to.
    SceneObject& Mission(int level) { return *city.missions.at(static_cast<std::size_t>(level)); }
    SceneObject& Test(int level) { return *city.drivingTests.at(static_cast<std::size_t>(level)); }

    // True when the navigation mesh of `mask` lies under the ground point within `radius` metres.
    bool On(Vec3 p, int mask, float radius) {
        auto hit = engine::NavMesh::Current().SamplePosition(p, radius, mask);
        // The distance is measured again on the ground, so the caller's radius holds there
        // whatever the difference in height.
        return hit && Flat(hit->position, p) <= radius;
    }
    // The length of the road route from `a` to `b`, metres; a negative number when there is none.
    float RoadRoute(Vec3 a, Vec3 b) {
        const engine::NavPath path = engine::NavMesh::Current().CalculatePath(a, b, kRoad);
        // A path that stops short of `b` is no route: its last corner must come within 2 m. The
        // callers assert a length above zero before adding it up, so the -1 never enters a sum.
        if (path.corners.size() < 2 || Flat(path.corners.back(), b) > 2.0f) return -1.0f;
        float length = 0.0f;
        for (std::size_t i = 1; i < path.corners.size(); ++i) length += glm::distance(path.corners[i - 1], path.corners[i]);
        return length;
    }
    bool NearAHurdle(Vec3 p, float metres) {
        for (const content::Hurdle& h : Layout().hurdles)
            if (Flat(h.centre, p) < metres) return true;
        return false;
    }
    bool InAStationVolume(Vec3 p) {
        for (const content::Station& s : Layout().stations) {
            // The volume is turned like its station: x along the street, z across it.
            const Vec3 local = glm::inverse(engine::EulerDegrees(0.0f, s.yaw, 0.0f)) * (p - s.volumeCentre);
            // Half the size on each side plus a margin of 0.6 m: a volume 10 m long takes in
            // points up to 5.6 m from its centre along the street. Height is ignored.
            if (std::abs(local.x) <= s.volumeSize.x * 0.5f + 0.6f && std::abs(local.z) <= s.volumeSize.z * 0.5f + 0.6f)
                return true;
        }
        return false;
    }
};

TEST_F(CityCoursesTest, EachMissionHasTheCustomersItsObjectiveAsksForEachWithItsOwnDropPoint) {
    ASSERT_EQ(city.missions.size(), 6u);
    // Indexed from 0 while missions count from 1, so mission 4 reads entry 3 and must have three
    // customers.
    const int customers[] = {1, 2, 2, 3, 4};
    for (int m = 1; m <= 5; ++m) {
        SceneObject& layout = Mission(m);
        EXPECT_FALSE(layout.ActiveSelf());
        EXPECT_EQ(layout.transform.Child(0).Object().Name(), "Start");
        const auto points = Tagged(layout, "Customer");
        const auto drops = Tagged(layout, "ReachPoint");
        EXPECT_EQ(static_cast<int>(points.size()), customers[m - 1]) << "mission " << m;
        // Both loops below, and the time test, index `drops` with the customer's number, so the
        // sizes have to agree first.
        ASSERT_EQ(points.size(), drops.size()) << "mission " << m;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k]->transform.Child(0).Object().Name(), "RoutePoint");
            EXPECT_GT(Flat(points[k]->transform.Position(), drops[k]->transform.Position()), 90.0f)
                << "mission " << m << " customer " << k + 1 << " rides somewhere";
            // Comparing only with earlier customers covers each pair once: the four of mission 5
            // give six comparisons.
            for (std::size_t j = 0; j < k; ++j)
                EXPECT_GT(Flat(points[k]->transform.Position(), points[j]->transform.Position()), 30.0f);
        }
    }
}

TEST_F(CityCoursesTest, MissionCustomersWaitOnThePavementAndEveryStopIsOnTheRoad) {
    for (int m = 1; m <= 5; ++m) {
        SceneObject& layout = Mission(m);
        EXPECT_TRUE(On(layout.transform.Child(0).Position(), kRoad, 1.0f)) << "mission " << m << " start";
        // The customer stands on the pavement, while the first child marks where the vehicle stops
        // for them and so must be on the road.
        for (SceneObject* point : Tagged(layout, "Customer")) {
            EXPECT_TRUE(On(point->transform.Position(), kPavement, 1.5f)) << point->Path();
            EXPECT_TRUE(On(point->transform.Child(0).Position(), kRoad, 0.5f)) << point->Path() << " route point";
        }
        for (SceneObject* drop : Tagged(layout, "ReachPoint"))
            EXPECT_TRUE(On(drop->transform.Position(), kRoad, 0.5f)) << drop->Path();
    }
}

TEST_F(CityCoursesTest, EveryMissionCanBeRiddenWithinItsTime) {
    // A rider averaging 5 m/s through the traffic (13.5 on the speedometer) with 15 s at each
    // customer for the stop, the walk to the door, the boarding and the drop.
    constexpr float kSpeed = 5.0f;
    constexpr float kPerCustomer = 15.0f;
    for (int m = 1; m <= 5; ++m) {
        SceneObject& layout = Mission(m);
        const auto points = Tagged(layout, "Customer");
        const auto drops = Tagged(layout, "ReachPoint");
        // `at` follows the rider: it begins at the start pose and moves to each drop point, so the
        // ride to the next customer is counted from where the last one got off.
        Vec3 at = layout.transform.Child(0).Position();
        float metres = 0.0f;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Vec3 stop = points[k]->transform.Child(0).Position();
            const float there = RoadRoute(at, stop);
            const float trip = RoadRoute(stop, drops[k]->transform.Position());
            ASSERT_GT(there, 0.0f) << "mission " << m << ": no road to customer " << k + 1;
            ASSERT_GT(trip, 0.0f) << "mission " << m << ": no road to drop point " << k + 1;
            metres += there + trip;
            at = drops[k]->transform.Position();
        }
        const float seconds = game::GameConstants::missionsTime[static_cast<std::size_t>(m - 1)];
        // Two customers and 1000 m of road would need 1000 / 5 + 2 * 15 = 230 seconds, which the
        // mission's time must not undercut.
        EXPECT_LE(metres / kSpeed + kPerCustomer * static_cast<float>(points.size()), seconds)
            << "mission " << m << " is " << metres << " m of road";
    }
}

TEST_F(CityCoursesTest, MissionsTwoAndThreeShareTheirTextButNotTheirPartOfTheCity) {
    // Negative x is west and negative z is south, so both must be below zero for the south-west
    // quarter.
    for (SceneObject* p : Tagged(Mission(2), "Customer")) {
        EXPECT_LT(p->transform.Position().x, 0.0f);
        EXPECT_LT(p->transform.Position().z, 0.0f) << "mission 2 keeps to the south-west";
    }
    for (SceneObject* p : Tagged(Mission(3), "Customer"))
        EXPECT_GT(p->transform.Position().z, 0.0f) << "mission 3 is north of the canal";
}

TEST_F(CityCoursesTest, DrivingTestsGetLongerWithMoreGatesConesAndTurns) {
    ASSERT_EQ(city.drivingTests.size(), 4u);
    // Starting from zero means that even the first test needs at least one gate and one cone,
    // since each comparison is strict.
    float lastLength = 0.0f;
    std::size_t lastGates = 0, lastCones = 0;
    for (int t = 1; t <= 3; ++t) {
        SceneObject& layout = Test(t);
        EXPECT_EQ(layout.transform.Child(0).Object().Name(), "Start");
        const auto gates = Tagged(layout, "Checkpoint");
        const auto finish = Tagged(layout, "Finish");
        const auto cones = Tagged(layout, "Cone");
        ASSERT_EQ(finish.size(), 1u) << "test " << t;
        // The course as it is ridden: start, every gate in order, the finish.
        std::vector<Vec3> course{layout.transform.Child(0).Position()};
        for (SceneObject* g : gates) course.push_back(g->transform.Position());
        course.push_back(finish.front()->transform.Position());
        float length = 0.0f;
        int turns = 0;
        for (std::size_t i = 1; i < course.size(); ++i) {
            const float leg = RoadRoute(course[i - 1], course[i]);
            // Asserted before it is added, as a missing route is reported as -1 and would shorten
            // the course.
            ASSERT_GT(leg, 0.0f) << "test " << t << ": no road to gate " << i;
            length += leg;
        }
        // Two gates count as a turn when their headings differ by more than 60 degrees: a
        // right-angled corner gives a dot product of 0, a straight stretch gives 1. The finish is
        // not included.
        for (std::size_t i = 1; i < gates.size(); ++i)
            if (glm::dot(gates[i - 1]->transform.Forward(), gates[i]->transform.Forward()) < 0.5f) ++turns;
        EXPECT_GT(length, lastLength) << "test " << t;
        EXPECT_GT(gates.size(), lastGates) << "test " << t;
        EXPECT_GT(cones.size(), lastCones) << "test " << t;
        EXPECT_GE(turns, 2) << "test " << t;
        lastLength = length;
        lastGates = gates.size();
        lastCones = cones.size();
    }
}

TEST_F(CityCoursesTest, TestCoursesKeepToTheRoadClearOfBarriersAndStations) {
    for (int t = 1; t <= 3; ++t) {
        SceneObject& layout = Test(t);
        for (engine::Transform* child : layout.transform.Children()) {
            const SceneObject& o = child->Object();
            const Vec3 p = o.transform.Position();
            EXPECT_TRUE(On(p, kRoad, 0.5f)) << o.Path() << " is off the road";
            EXPECT_FALSE(NearAHurdle(p, 8.0f)) << o.Path() << " is by a barrier";
            // Cones are let off this check only; the start, the gates and the finish must stay
            // outside station volumes so that riding the course does not enter one.
            if (!o.CompareTag("Cone")) {
                EXPECT_FALSE(InAStationVolume(p)) << o.Path() << " is at a station";
            }
        }
    }
}

TEST_F(CityCoursesTest, ConesAreSolidAndStandInTheLaneOutsideTheJunctions) {
    const content::CityLayout& l = Layout();
    // The box around a junction reaches 2 m beyond the edge of the carriageway: 8 m from the
    // centre line for a road 12 m wide.
    const float half = l.desc.roadWidth * 0.5f + 2.0f;
    for (int t = 1; t <= 3; ++t) {
        for (SceneObject* cone : Tagged(Test(t), "Cone")) {
            ASSERT_NE(cone->GetComponent<engine::BoxCollider>(), nullptr) << cone->Path();
            EXPECT_FALSE(cone->GetComponent<engine::BoxCollider>()->IsTrigger());
            const Vec3 p = cone->transform.Position();
            bool inJunction = false;
            // A city of n blocks a side has n + 1 street lines, hence the <=. A cone is in a
            // junction only when it is close to a line in x and one in z at once; close to just
            // one is simply on a street.
            for (int i = 0; i <= l.desc.blocks; ++i)
                for (int j = 0; j <= l.desc.blocks; ++j)
                    if (std::abs(p.x - l.Line(i)) < half && std::abs(p.z - l.Line(j)) < half) inJunction = true;
            EXPECT_FALSE(inJunction) << cone->Path();
        }
    }
}

}  // namespace
