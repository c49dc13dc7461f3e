/*
 * Walks navigation agents over small floors at a fixed frame step and checks the result: pace,
 * braking, turning, area masks, replanning and refused requests. A test lays its floors, places an
 * agent and sets a destination; SetDestination plans at once and returns whether there is a path.
 * The walk itself happens while frames run, so most checks read the object's transform between
 * frames. Error lines in the log are counted too, because a failure that repeats every frame must
 * be reported once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "tests/engine/nav/NavFixture.h"

using engine::NavAgentDesc;
using engine::NavArea;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavPathStatus;
using engine::Vec3;

namespace navtest {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class NavMeshAgentTest : public NavFixture {
protected:
    // Runs frames until the agent arrives or `seconds` pass; the largest speed seen, metres per second.
    float WalkUntilArrived(NavMeshAgent& agent, float seconds) {
        // Running out of time is no failure here, so callers check HasArrived themselves. An agent
        // that has already arrived runs no frame and gives 0.
        float fastest = 0.0f;
        Vec3 last = agent.ObjectTransform().Position();
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !agent.HasArrived(); ++i) {
            Frames(1, kDt);
            const Vec3 now = agent.ObjectTransform().Position();
            // Speed comes from how far the object really moved, so a push from physics on top of
            // the agent's own step counts as well.
            fastest = std::max(fastest, glm::distance(now, last) / kDt);
            last = now;
        }
        return fastest;
    }
};

TEST_F(NavMeshAgentTest, ReachesItsDestinationAndStops) {
    Floor("Ground", Vec3(0, 0, 0), 30, 6);
    NavMeshAgent& agent = Agent(Vec3(-10, 0, 0), NavAgentDesc{.speed = 3.0f, .acceleration = 6.0f});
    const Vec3 goal(10, 0, 1);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), glm::distance(Vec3(-10, 0, 0), goal), 0.05f);

    const float fastest = WalkUntilArrived(agent, 15.0f);
    ASSERT_TRUE(agent.HasArrived());
    EXPECT_LE(fastest, 3.0f + 1e-3f);
    // The lower bound proves that the agent reached its cruising speed instead of creeping along
    // below the limit.
    EXPECT_GT(fastest, 2.9f);
    EXPECT_LT(glm::distance(agent.ObjectTransform().Position(), goal), 0.02f);
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    // 20 m at 3 m/s with 0.5 s to speed up and to brake: a little under 7.2 s.
    EXPECT_NEAR(static_cast<float>(Rt().clock.time), 20.1f / 3.0f + 0.5f, 0.3f);

    const Vec3 there = agent.ObjectTransform().Position();
    Frames(30, kDt);
    EXPECT_EQ(agent.ObjectTransform().Position(), there);
    EXPECT_TRUE(agent.HasArrived());
}

// A walker with a body of its own (a customer): gravity must not pile up speed while the
// agent carries it, or it drops through a thin pavement the moment it stops.
TEST_F(NavMeshAgentTest, CarriesADynamicBodyWithoutBuildingUpFallSpeed) {
    constexpr float kPavement = 0.15f;
    engine::SceneObject& pavement = Floor("Pavement", Vec3(0, kPavement, 0), 30, 6);
    // The box centre lies half a thickness below the object's origin: 0.15 - 0.075 = 0.075. The
    // slab so fills y from 0 to 0.15, and its top is level with the floor the agent walks on.
    pavement.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.size = {30.0f, kPavement, 6.0f}, .center = {0.0f, -kPavement * 0.5f, 0.0f}});
    NavMeshAgent& agent = Agent(Vec3(-10, kPavement, 0), NavAgentDesc{.speed = 3.0f, .acceleration = 6.0f});
    auto& body = agent.Object().AddComponent<engine::Rigidbody>(engine::BodyDesc{
        .mass = 70.0f, .constraints = {.freezePosition = glm::bvec3(false), .freezeRotation = glm::bvec3(true)}});
    agent.Object().AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDesc{.radius = 0.3f, .height = 1.8f, .center = {0.0f, 1.0f, 0.0f}});
    ASSERT_TRUE(agent.SetDestination(Vec3(10, kPavement, 0)));
    const float fastest = WalkUntilArrived(agent, 15.0f);
    ASSERT_TRUE(agent.HasArrived());
    // For scale, seven seconds of unchecked fall at 9.81 m/s^2 would give nearly 70 m/s. The bound
    // leaves room for about six frames' worth.
    EXPECT_GT(body.Velocity().y, -1.0f);
    // At its own pace: the physics steps do not move it a second time.
    EXPECT_LE(fastest, 3.0f + 1e-3f);
    // 20 m at 3 m/s take 6.67 s. Speeding up and braking last 0.5 s each at half the average
    // speed, which adds 0.5 s in all.
    EXPECT_NEAR(static_cast<float>(Rt().clock.time), 20.0f / 3.0f + 0.5f, 0.3f);

    // Two more seconds after the stop: stored fall speed would show now as a drop through the
    // slab.
    Frames(120, kDt);
    EXPECT_NEAR(agent.ObjectTransform().Position().y, kPavement, 0.05f);
    EXPECT_NEAR(agent.ObjectTransform().Position().x, 10.0f, 0.1f);
}

// Full speed takes 5 / 4 = 1.25 s to reach, so after half a second the agent is still speeding up
// and the limit plays no part.
TEST_F(NavMeshAgentTest, SpeedsUpAtItsAcceleration) {
    Floor("Ground", Vec3(0, 0, 0), 30, 6);
    NavMeshAgent& agent = Agent(Vec3(-10, 0, 0), NavAgentDesc{.speed = 5.0f, .acceleration = 4.0f});
    agent.SetDestination(Vec3(10, 0, 0));
    Frames(30, kDt);  // half a second at 4 m/s^2
    EXPECT_NEAR(glm::length(agent.Velocity()), 2.0f, 0.1f);
    // Half of 4 times 0.5 squared is 0.5 m, so x is near -9.5. Adding speed once a frame can shift
    // this by about 0.017 m, which the tolerance covers.
    EXPECT_NEAR(agent.ObjectTransform().Position().x, -10.0f + 0.5f * 4.0f * 0.25f, 0.05f);
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
    Floor("Ground", Vec3(0, 0, 0), 30, 6);
    for (float stop : {0.5f, 2.0f}) {
        SCOPED_TRACE(stop);
        NavMeshAgent& agent = Agent(Vec3(-10, 0, 0), NavAgentDesc{.stoppingDistance = stop});
        const Vec3 goal(10, 0, 0);
        agent.SetDestination(goal);
        WalkUntilArrived(agent, 15.0f);
        ASSERT_TRUE(agent.HasArrived());
        EXPECT_NEAR(glm::distance(agent.ObjectTransform().Position(), goal), stop, 0.02f);
        // Without this the agents of earlier rounds would still stand on the floor in the next
        // one.
        engine::SceneObject::DestroyImmediate(agent.Object());
    }
}

TEST_F(NavMeshAgentTest, DestinationSetEveryFrameDoesNotHoldItBack) {
    Floor("Ground", Vec3(0, 0, 0), 30, 6);
    NavMeshAgent& once = Agent(Vec3(-10, 0, -1));
    // Two lanes of equal length, so the agents differ only in how often they are told where to go.
    NavMeshAgent& often = Agent(Vec3(-10, 0, 1));
    once.SetDestination(Vec3(10, 0, -1));
    int frames = 0;
    while (!often.HasArrived() && frames < 900) {
        // If a repeated request threw away the speed gained, the agent would not get beyond one
        // frame's worth of acceleration.
        often.SetDestination(Vec3(10, 0, 1));  // as a customer follows a door that may move
        Frames(1, kDt);
        ++frames;
    }
    EXPECT_TRUE(often.HasArrived());
    // The loop ends on the other agent's arrival, so this one must have needed no more frames than
    // that.
    EXPECT_TRUE(once.HasArrived());
    EXPECT_NEAR(often.ObjectTransform().Position().x, 10.0f, 0.02f);
}

TEST_F(NavMeshAgentTest, TurnsTowardItsHeadingAtItsAngularSpeed) {
    Floor("Ground", Vec3(0, 0, 0), 30, 30);
    struct Case {
        bool updateRotation;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.updateRotation);
        NavMeshAgent& agent = Agent(Vec3(0, 0, 0), NavAgentDesc{.angularSpeed = 90.0f, .updateRotation = c.updateRotation});
        const engine::Quat start = agent.ObjectTransform().Rotation();  // facing +Z
        agent.SetDestination(Vec3(10, 0, 0));                             // to the right
        Frames(1, kDt);
        if (c.updateRotation) {
            // At 90 degrees per second one frame turns the object by 90 / 60 = 1.5 degrees.
            EXPECT_NEAR(engine::Angle(start, agent.ObjectTransform().Rotation()), 90.0f * kDt, 1e-2f);
            // The quarter turn needs 60 frames. The rest of the 120 show that the heading is held
            // and not overshot; 0.999 allows about 2.5 degrees.
            Frames(120, kDt);
            EXPECT_GT(glm::dot(agent.ObjectTransform().Forward(), Vec3(1, 0, 0)), 0.999f);
        } else {
            Frames(120, kDt);
            EXPECT_TRUE(engine::ApproximatelyEqual(agent.ObjectTransform().Rotation(), start));
        }
        engine::SceneObject::DestroyImmediate(agent.Object());
    }
}

TEST_F(NavMeshAgentTest, AreaMaskKeepsItOnTheRoad) {
    BuildRoadU();
    struct Case {
        int mask;
        float minFarthest, maxFarthest;  // how far out along z the walk goes
    };
    // On road alone the walk must follow the U out to z between 20 and 26; with all areas it cuts
    // across the strip and stays within z = 2. `farthest` starts at 0, so in the second case the
    // upper bound is the one that tells.
    for (const Case& c : {Case{NavMesh::AreaMask("Road"), 20.0f, 26.0f}, Case{NavMesh::kAllAreas, -1.0f, 2.0f}}) {
        SCOPED_TRACE(c.mask);
        NavMeshAgent& agent = Agent(kPadA, NavAgentDesc{.speed = 6.0f, .areaMask = c.mask});
        ASSERT_TRUE(agent.SetDestination(kPadB));
        float farthest = 0.0f;
        for (int i = 0; i < 1200 && !agent.HasArrived(); ++i) {
            Frames(1, kDt);
            farthest = std::max(farthest, agent.ObjectTransform().Position().z);
            // Checked at each frame and not just at the end, so that cutting a corner over the
            // strip for a moment fails too.
            if (c.mask == NavMesh::AreaMask("Road")) {
                const auto hit = Nav().SamplePosition(agent.ObjectTransform().Position(), 0.1f, c.mask);
                ASSERT_TRUE(hit.has_value()) << "left the road at frame " << i;
            }
        }
        EXPECT_TRUE(agent.HasArrived());
        EXPECT_GE(farthest, c.minFarthest);
        EXPECT_LE(farthest, c.maxFarthest);
        engine::SceneObject::DestroyImmediate(agent.Object());
    }
}

// The customer's agent takes the ride's area mask after its walk was planned.
TEST_F(NavMeshAgentTest, ANewAreaMaskPlansTheHeldDestinationAgain) {
    BuildRoadU();
    NavMeshAgent& agent = Agent(kPadA, NavAgentDesc{.speed = 6.0f});
    ASSERT_TRUE(agent.SetDestination(kPadB));
    Frames(1, kDt);
    ASSERT_LT(agent.RemainingDistance(), 21.0f) << "across the strip first";

    // No SetDestination follows: the agent holds its destination and must plan to it again by the
    // next frame.
    agent.SetAreaMask(NavMesh::AreaMask("Road"));
    Frames(1, kDt);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_GT(agent.RemainingDistance(), 40.0f) << "round the road U now";
    float farthest = 0.0f;
    for (int i = 0; i < 1200 && !agent.HasArrived(); ++i) {
        Frames(1, kDt);
        farthest = std::max(farthest, agent.ObjectTransform().Position().z);
    }
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_GT(farthest, 20.0f);
}

TEST_F(NavMeshAgentTest, StaysOnTheSurfaceUpARamp) {
    Floor("Ground", Vec3(0, 0, 0), 10, 6);
    // 10 m up to 1 m high, then a landing.
    engine::SceneObject& ramp = Floor("Ramp", Vec3(10, 0.5f, 0), 10.05f, 6);
    // A rise of 1 m over 10 m is atan(0.1), about 5.7 degrees. The ramp is 10.05 m long because
    // that is the slanted side, so it covers x from 5 to 15 and meets both floors.
    ramp.transform.SetRotation(engine::EulerDegrees(0, 0, std::atan(0.1f) * 180.0f / 3.14159265f));
    // The floor was level when it was added, so its source has to read the transform again now
    // that it is turned.
    ramp.GetComponent<engine::NavMeshSource>()->Refresh();
    Floor("Landing", Vec3(20, 1, 0), 10, 6);
    NavMeshAgent& agent = Agent(Vec3(-3, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vec3(22, 1, 0)));
    for (int i = 0; i < 900 && !agent.HasArrived(); ++i) {
        Frames(1, kDt);
        const Vec3 p = agent.ObjectTransform().Position();
        // Height follows from x alone: 0 up to x = 5, 0.5 at x = 10 and 1 from x = 15 on. The mesh
        // is made from voxels and only approximates the slope, hence the slack of 0.25.
        const float expected = std::clamp((p.x - 5.0f) * 0.1f, 0.0f, 1.0f);
        ASSERT_NEAR(p.y, expected, 0.25f) << "at x = " << p.x;
    }
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_NEAR(agent.ObjectTransform().Position().y, 1.0f, 0.25f);
}

TEST_F(NavMeshAgentTest, OffTheMeshItStaysPutWithOneLogLine) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    NavMeshAgent& agent = Agent(Vec3(50, 0, 50));
    Frames(10, kDt);
    // The request is refused but not forgotten: the last part of this test relies on the agent
    // still holding it.
    EXPECT_FALSE(agent.SetDestination(Vec3(0, 0, 0)));
    Frames(10, kDt);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Path().status, NavPathStatus::OffMesh);
    EXPECT_EQ(agent.ObjectTransform().Position(), Vec3(50, 0, 50));
    EXPECT_EQ(ErrorLines("is not on the navigation mesh"), 1);

    // Put where there is mesh, it walks.
    agent.ObjectTransform().SetPosition(Vec3(-3, 0, 0));
    // SetDestination is not called again. The destination refused above is planned once the agent
    // stands on mesh.
    Frames(60, kDt);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_GT(agent.ObjectTransform().Position().x, -3.0f);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationLeavesItWithoutAPath) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    Floor("Island", Vec3(30, 0, 0), 10, 10);
    NavMeshAgent& agent = Agent(Vec3(0, 0, 0));
    // Ground ends at x = 5 and the island starts at x = 25. Both points lie on mesh, so the result
    // is Unreachable and not OffMesh.
    EXPECT_FALSE(agent.SetDestination(Vec3(30, 0, 0)));
    EXPECT_EQ(agent.Path().status, NavPathStatus::Unreachable);
    EXPECT_TRUE(agent.Path().corners.empty());
    // Eleven requests in all, counting the one above, may leave a single log line.
    for (int i = 0; i < 10; ++i) {
        agent.SetDestination(Vec3(30, 0, 0));
        Frames(1, kDt);
    }
    EXPECT_LT(glm::distance(agent.ObjectTransform().Position(), Vec3(0, 0, 0)), 0.01f);
    EXPECT_EQ(ErrorLines("no path to"), 1);
}

TEST_F(NavMeshAgentTest, OthersCanCopyItsPath) {
    BuildRoadU();
    NavMeshAgent& agent = Agent(kPadA, NavAgentDesc{.areaMask = NavMesh::AreaMask("Road")});
    ASSERT_TRUE(agent.SetDestination(kPadB));
    Frames(30, kDt);
    const engine::NavPath& walking = agent.Path();
    ASSERT_GE(walking.CornerCount(), 2);
    // The first corner moves along with the agent, so after half a second of walking the path
    // still starts at its feet and its length is the distance that remains.
    EXPECT_TRUE(engine::ApproximatelyEqual(walking.corners.front(), agent.ObjectTransform().Position()));
    EXPECT_LT(glm::distance(walking.corners.back(), kPadB), 0.01f);
    EXPECT_NEAR(walking.Length(), agent.RemainingDistance(), 1e-4f);

    // A route line takes the agent's path object and computes its own into the copy.
    engine::NavPath line = agent.Path();
    // The copy now holds the short way back across the strip while the agent's own way stays long,
    // so the two share no corners.
    ASSERT_TRUE(Nav().CalculatePath(kPadB, kPadA, NavMesh::kAllAreas, line));
    EXPECT_LT(line.Length(), 21.0f);
    EXPECT_GT(agent.RemainingDistance(), 40.0f);
    WalkUntilArrived(agent, 30.0f);
    EXPECT_TRUE(agent.HasArrived());
}

TEST_F(NavMeshAgentTest, KeepsWalkingWhenTheMeshChangesElsewhere) {
    Floor("Ground", Vec3(0, 0, 0), 200, 10);
    // Ground ends at z = 5 and the shed starts at z = 15, so switching it on changes the mesh
    // without touching the route.
    engine::SceneObject& shed = Floor("Shed", Vec3(80, 0, 20), 10, 10);
    shed.SetActive(false);
    NavMeshAgent& agent = Agent(Vec3(-20, 0, 0));
    ASSERT_TRUE(agent.SetDestination(Vec3(20, 0, 0)));
    Frames(60, kDt);
    const auto version = Nav().Version();
    shed.SetActive(true);
    WalkUntilArrived(agent, 20.0f);
    EXPECT_GT(Nav().Version(), version);
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_NEAR(agent.ObjectTransform().Position().x, 20.0f, 0.02f);
}

TEST_F(NavMeshAgentTest, DisabledItDoesNotMove) {
    Floor("Ground", Vec3(0, 0, 0), 30, 6);
    NavMeshAgent& agent = Agent(Vec3(-10, 0, 0));
    agent.SetDestination(Vec3(10, 0, 0));
    Frames(30, kDt);
    agent.SetEnabled(false);
    const Vec3 there = agent.ObjectTransform().Position();
    Frames(30, kDt);
    EXPECT_EQ(agent.ObjectTransform().Position(), there);
    // Disabling drops the path, which is why the destination is given again after enabling.
    EXPECT_FALSE(agent.HasPath());
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.SetDestination(Vec3(10, 0, 0)));
    WalkUntilArrived(agent, 15.0f);
    EXPECT_TRUE(agent.HasArrived());
}

TEST_F(NavMeshAgentTest, WarpMovesOnlyOntoTheMesh) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    NavMeshAgent& agent = Agent(Vec3(0, 0, 0));
    Frames(1, kDt);
    // The point hangs 0.5 m above the floor; the agent is put on the mesh below it.
    EXPECT_TRUE(agent.Warp(Vec3(3, 0.5f, 3)));
    EXPECT_NEAR(glm::distance(agent.ObjectTransform().Position(), Vec3(3, 0, 3)), 0.0f, 0.25f);
    // A refused warp leaves the agent where the last one put it, so x stays near 3.
    EXPECT_FALSE(agent.Warp(Vec3(40, 0, 40)));
    EXPECT_NEAR(agent.ObjectTransform().Position().x, 3.0f, 0.25f);
    EXPECT_EQ(ErrorLines("off the navigation mesh"), 1);
}

TEST_F(NavMeshAgentTest, OutOfRangeSettingsAreLoggedAndReplaced) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    NavMeshAgent& agent = Agent(Vec3(0, 0, 0), NavAgentDesc{.speed = -2.0f, .acceleration = 0.0f});
    // Speed and acceleration fall back to the descriptor's defaults. An acceleration of 0 is out
    // of range too, as the agent could not start to move.
    EXPECT_EQ(agent.Speed(), NavAgentDesc{}.speed);
    EXPECT_EQ(agent.Acceleration(), NavAgentDesc{}.acceleration);
    agent.SetStoppingDistance(-1.0f);
    EXPECT_EQ(agent.StoppingDistance(), 0.0f);
    EXPECT_EQ(ErrorLines("agent: "), 3);
}

}  // namespace
}  // namespace navtest
