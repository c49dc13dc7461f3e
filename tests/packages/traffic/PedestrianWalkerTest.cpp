/*
 * Lets a pedestrian wander for two minutes over a small street and checks that it keeps to
 * walkable ground and uses the crossing. SetUp lays the floors as nav sources, and Walker places
 * an agent with a PedestrianWalker on them. The test then follows its position frame by frame. An
 * object without an agent is also tried and must stay where it is.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "packages/traffic/PedestrianWalker.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

using packages::traffic::PedestrianWalker;

// Two pavements (z = 8 and z = -8) on either side of a 12 m road, joined by one 4 m wide
// walkable crossing at x = 0.
class PedestrianWalkerTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        Floor("North", Vec3(0, 0, 8), 100, 4);
        Floor("South", Vec3(0, 0, -8), 100, 4);
        // Each road half is 48 m wide about x = -26 or 26, so they cover -50 to -2 and 2 to 50 and
        // leave the 4 m gap that Crossing fills.
        Floor("RoadWest", Vec3(-26, 0, 0), 48, 12, engine::NavArea::Road);
        Floor("RoadEast", Vec3(26, 0, 0), 48, 12, engine::NavArea::Road);
        Floor("Crossing", Vec3(0, 0, 0), 4, 12);
    }
    PedestrianWalker& Walker(Vec3 at) {
        SceneObject& o = SceneObject::Create("Pedestrian");
        o.SetTag("People");
        o.transform.SetPosition(at);
        o.AddComponent<engine::NavMeshAgent>(engine::NavAgentDesc{.speed = 4.0f});
        auto& w = o.AddComponent<PedestrianWalker>();
        w.walkRadius = 40.0f;
        w.restSeconds = 0.2f;
        return w;
    }
};

TEST_F(PedestrianWalkerTest, WalksOnlyOnWalkableGroundAndCrossesAtTheCrossing) {
    PedestrianWalker& walker = Walker(Vec3(-30, 0, 8));
    Frames(1);
    EXPECT_EQ(walker.GetComponent<engine::NavMeshAgent>()->AreaMask(), engine::NavMesh::AreaMask("Walkable"));
    int crossings = 0;
    bool north = true;
    Vec3 first = walker.ObjectTransform().Position();
    float travelled = 0.0f;
    Vec3 last = first;
    for (int i = 0; i < 60 * 120; ++i) {
        Frames(1);
        const Vec3 p = walker.ObjectTransform().Position();
        travelled += glm::distance(p, last);
        last = p;
        // On the road band only inside the crossing (whose edge may be off by half a voxel).
        if (std::abs(p.z) < 6.0f - 0.01f) {
            ASSERT_LE(std::abs(p.x), 2.25f) << "on the road at " << p.x << ", " << p.z;
        }
        if (i % 30 == 0) {
            ASSERT_TRUE(engine::NavMesh::Current().SamplePosition(p, 0.05f, engine::NavMesh::AreaMask("Walkable")))
                << "off the walkable area at " << p.x << ", " << p.z;
        }
        // A crossing counts only once the walker is 0.5 m past the road edge (z = 6 or -6) on the
        // far side, so stepping to and fro at one kerb adds nothing.
        if (north && p.z < -6.5f) {
            ++crossings;
            north = false;
        } else if (!north && p.z > 6.5f) {
            ++crossings;
            north = true;
        }
    }
    EXPECT_GT(travelled, 100.0f);  // it kept on walking
    EXPECT_GE(crossings, 1);
}

TEST_F(PedestrianWalkerTest, WithoutAnAgentItDoesNothing) {
    SceneObject& o = SceneObject::Create("Statue");
    o.transform.SetPosition(Vec3(-30, 0, 8));
    auto& w = o.AddComponent<PedestrianWalker>();
    RunSeconds(2.0f);
    EXPECT_FALSE(w.PickDestination());
    EXPECT_EQ(o.transform.Position(), Vec3(-30, 0, 8));
}

}  // namespace
}  // namespace traffictest
