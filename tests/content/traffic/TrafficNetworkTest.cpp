/*
 * Checks the city's road traffic first as a plan and then as scene objects. The plan tests run
 * PlanTraffic on the shared city layout and look at lane geometry, the links from lane to lane
 * across junctions, and the lanes taken away by barriers. The fixture tests load the city, gather
 * the nodes below the traffic root and follow their next and previous links. The last test plans
 * the shared layout again and holds the built stop lines and junction controllers against that
 * plan, so the loaded city has to match the shared layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/city/CityBuilder.h"
#include "content/traffic/TrafficNetwork.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficJunction.h"
#include "tests/content/city/TestCityFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using content::Heading;
using content::LanePlan;
using content::TrafficPlan;
using engine::SceneObject;
using engine::Vec3;
using packages::traffic::Node;

// The right-hand side of a ground direction.
Vec3 RightOf(Vec3 d) { return {d.z, 0.0f, -d.x}; }

// Distance of a point from the middle line of the street it lies on, signed to the right of `heading`.
float RightOfStreetMiddle(const content::CityLayout& city, Vec3 p, Vec3 heading) {
    // A street along Z has a fixed x, so x alone tells how far a point is from its middle; for a
    // street along X it is z.
    const bool alongZ = std::abs(heading.z) > 0.5f;
    float best = 1e9f;
    // N blocks are bounded by N + 1 lines, hence the <= here.
    for (int i = 0; i <= city.desc.blocks; ++i) {
        const float line = city.Line(i);
        const float off = alongZ ? p.x - line : p.z - line;
        // Compares sizes but keeps the sign, since the sign tells on which side of the line the
        // point lies.
        if (std::abs(off) < std::abs(best)) best = off;
    }
    const Vec3 right = RightOf(heading);
    // The component of `right` across the street is 1 or -1 and turns the offset into one to the
    // driver's right. Heading -Z, right is -X: a point 3 short of the line in x gives -3 * -1 = 3.
    return alongZ ? best * right.x : best * right.z;
}

TEST(TrafficPlan, LanesKeepRightWithEvenlySpacedNodesAndEveryApproachGoesOn) {
    const content::CityLayout& city = content::SharedCityLayout();
    const TrafficPlan plan = content::PlanTraffic(city);
    ASSERT_GT(plan.lanes.size(), 200u);
    // Set insertion fails on a repeated name, which is how duplicates show up below.
    std::set<std::string> names;
    for (const LanePlan& lane : plan.lanes) {
        EXPECT_TRUE(names.insert(lane.name).second) << "two lanes called " << lane.name;
        ASSERT_GE(lane.points.size(), 2u) << lane.name;
        const Vec3 dir = content::HeadingDirection(lane.heading);
        // Written as k + 1 < size so that the last point, which has no follower, is left out
        // without subtracting from an unsigned size.
        for (std::size_t k = 0; k + 1 < lane.points.size(); ++k) {
            const float gap = glm::distance(lane.points[k], lane.points[k + 1]);
            EXPECT_GE(gap, 10.0f) << lane.name;
            EXPECT_LE(gap, 15.0f) << lane.name;
            // A positive dot product means the points are listed in driving order, which the use
            // of the last point as the stop line relies on.
            EXPECT_GT(glm::dot(lane.points[k + 1] - lane.points[k], dir), 0.0f) << lane.name;
        }
        for (const Vec3& p : lane.points)
            EXPECT_NEAR(RightOfStreetMiddle(city, p, dir), city.desc.roadWidth * 0.25f, 1e-3f) << lane.name;
        // The last point is the stop line, short of the zebra crossing before the junction.
        ASSERT_GE(lane.toJunction, 0);
        const Vec3 centre = plan.junctions[static_cast<std::size_t>(lane.toJunction)].centre;
        // Distance still to go to the junction centre, measured along the heading only; the
        // sideways shift of the lane does not count.
        const float before = glm::dot(centre - lane.points.back(), dir);
        EXPECT_GT(before, city.desc.roadWidth * 0.5f + 1.5f + 1.25f) << lane.name << " stops on the crossing";
        EXPECT_LT(before, city.desc.roadWidth * 0.5f + 6.0f) << lane.name;
        // Across the junction into a lane that leaves it, never straight back unless nothing else goes on.
        ASSERT_GE(lane.next, 0) << lane.name << " is a dead end";
        const LanePlan& next = plan.lanes[static_cast<std::size_t>(lane.next)];
        // The link has to pass through the junction this lane runs into: the next lane must start
        // where this one ends.
        EXPECT_EQ(next.fromJunction, lane.toJunction) << lane.name;
        EXPECT_LE(glm::distance(lane.points.back(), next.points.front()), 20.0f) << lane.name;
        // At a signalised junction left turns cross the oncoming lane, which has green at the
        // same time: only where neither straight on nor right goes on.
        std::set<Heading> ways;
        // Collects headings, not lanes, so two exits going the same way count as one way out.
        for (int e : plan.junctions[static_cast<std::size_t>(lane.toJunction)].exits)
            ways.insert(plan.lanes[static_cast<std::size_t>(e)].heading);
        // Relies on the four headings being numbered 0 to 3 clockwise. One step on is right and
        // three steps on is the same as one back, so from 3 right is 0, and from 0 left is 3.
        const Heading right = static_cast<Heading>((static_cast<int>(lane.heading) + 1) % 4);
        const Heading left = static_cast<Heading>((static_cast<int>(lane.heading) + 3) % 4);
        if (next.heading == left && plan.junctions[static_cast<std::size_t>(lane.toJunction)].signalised) {
            EXPECT_FALSE(ways.count(lane.heading) || ways.count(right)) << lane.name << " turns left";
        }
        // Between unit directions the dot product is 1 straight on, 0 for a turn and -1 for the
        // way back, so -0.5 picks out only the U-turn. That is accepted only where the junction
        // has a single way out.
        if (glm::dot(content::HeadingDirection(next.heading), dir) < -0.5f) {
            EXPECT_EQ(ways.size(), 1u) << lane.name << " turns back";
        }
    }
}

TEST(TrafficPlan, TrafficFollowingTheLanesGoesRoundLongLoopsOnly) {
    const TrafficPlan plan = content::PlanTraffic(content::SharedCityLayout());
    // From every lane the chain of next lanes ends in a loop; none of them may be a short one
    // round a block or two, or the vehicles on it would never leave it.
    std::size_t shortest = plan.lanes.size();
    // Starts from every lane, because separate loops may exist that a walk from one lane would
    // never reach.
    for (std::size_t s = 0; s < plan.lanes.size(); ++s) {
        // Step at which each lane was first visited, -1 while unvisited. Fresh for each start, or
        // lanes seen on an earlier walk would end this one too soon.
        std::vector<int> seenAt(plan.lanes.size(), -1);
        int at = static_cast<int>(s);
        // Stops at the first lane met twice, which lies on the loop; the lanes leading up to it do
        // not. With links 0 to 1, 1 to 2 and 2 to 1, a start at 0 stops at 1. There are finitely
        // many lanes, so the walk must end.
        for (int step = 0; seenAt[static_cast<std::size_t>(at)] < 0; ++step) {
            seenAt[static_cast<std::size_t>(at)] = step;
            at = plan.lanes[static_cast<std::size_t>(at)].next;
            ASSERT_GE(at, 0);
        }
        int length = 0;
        // Goes once round from `at` and counts the lanes, 2 in the example above. The links need
        // no check here, as the first walk has already followed each of them.
        for (int k = at;;) {
            ++length;
            k = plan.lanes[static_cast<std::size_t>(k)].next;
            if (k == at) break;
        }
        shortest = std::min(shortest, static_cast<std::size_t>(length));
    }
    EXPECT_GE(shortest, 40u);
}

TEST(TrafficPlan, BarriersCloseTheirLaneOnlyAndSignalisedJunctionsAreReachedFromEveryWay) {
    const content::CityLayout& city = content::SharedCityLayout();
    // Without a barrier the loop below would pass having checked nothing.
    ASSERT_FALSE(city.hurdles.empty());
    const TrafficPlan plan = content::PlanTraffic(city);
    for (const content::Hurdle& h : city.hurdles) {
        // Heights are set to 0 on both sides, so a barrier's centre above the ground cannot make a
        // lane point look farther away than it is.
        for (const LanePlan& lane : plan.lanes)
            for (const Vec3& p : lane.points)
                EXPECT_GT(glm::distance(Vec3(p.x, 0.0f, p.z), Vec3(h.centre.x, 0.0f, h.centre.z)), 1.0f) << lane.name;
    }
    // Each barrier takes one lane of its stretch; the other way stays open.
    const std::size_t stretches = static_cast<std::size_t>((city.desc.blocks + 1) * (city.desc.blocks - 1) +
                                                           city.desc.blocks * city.desc.blocks);
    // Two lanes per stretch, less one for each barrier. With 4 blocks there are 5 * 3 + 4 * 4 = 31
    // stretches, so 3 barriers leave 62 - 3 = 59 lanes.
    EXPECT_EQ(plan.lanes.size(), stretches * 2 - city.hurdles.size());
    int signalised = 0;
    for (const content::JunctionPlan& j : plan.junctions) {
        if (!j.signalised) continue;
        ++signalised;
        EXPECT_GE(j.approaches.size(), 3u) << j.name;
        std::set<Heading> ways;
        for (int a : j.approaches) ways.insert(plan.lanes[static_cast<std::size_t>(a)].heading);
        // Equal sizes mean that no two approaches come in with the same heading.
        EXPECT_EQ(ways.size(), j.approaches.size()) << j.name;
    }
    EXPECT_GE(signalised, 10);
}

// Loads the whole city for each test and leaves the traffic root and all nodes found below it
// ready for use. The base set-up has to run before LoadCity. A failed ASSERT in SetUp keeps the
// test body from running, so the tests can use `root` without a check.
class TrafficNetworkBuild : public citytest::TestCityFixture {
protected:
    void SetUp() override {
        TestCityFixture::SetUp();
        LoadCity();
        std::vector<SceneObject*> roots = Rt().FindByPath(content::traffic_names::kTrafficPaths);
        ASSERT_EQ(roots.size(), 1u);
        root = roots.front();
        nodes = root->GetComponentsInChildren<Node>(true);
    }
    SceneObject* root = nullptr;
    std::vector<Node*> nodes;
};

TEST_F(TrafficNetworkBuild, EveryNodeChainIsConnectedAndMarkedAtItsEnds) {
    ASSERT_GT(nodes.size(), 1000u);
    for (Node* node : nodes) {
        SceneObject& o = node->Object();
        // The layout is fixed at two levels: root, then one object per path, then its nodes. The
        // sibling index checks below depend on it.
        ASSERT_EQ(o.transform.Parent()->Parent(), &root->transform) << o.Path() << " is not a path's node";
        SceneObject& path = o.transform.Parent()->Object();
        EXPECT_EQ(node->parentPath, path.Name());
        const int index = o.transform.SiblingIndex();
        // The end flags must agree with the order of the children, so reordering or adding nodes
        // under a path means setting them again. A path of one node would carry both.
        EXPECT_EQ(node->firistNode, index == 0) << o.Path();
        EXPECT_EQ(node->lastNode, index + 1 == path.transform.ChildCount()) << o.Path();
        // Every node goes on; inside a path to its next sibling, at its end into another path.
        ASSERT_TRUE(node->nextNode) << o.Path() << " leads nowhere";
        Node* next = node->nextNode->GetComponent<Node>();
        ASSERT_NE(next, nullptr) << o.Path();
        if (!node->lastNode) {
            EXPECT_EQ(next->Object().transform.Parent(), &path.transform);
            // Inside a path the links must be mutual: the node after this one points back to it.
            EXPECT_EQ(next->previousNode.Get(), &o);
        } else {
            // Between paths the link must enter at the start of the other path. Its back link need
            // only be set, not lead here, as it holds a single node while several paths may run
            // into it.
            EXPECT_TRUE(next->firistNode) << o.Path();
            EXPECT_TRUE(next->previousNode);
        }
        if (!node->firistNode) {
            ASSERT_TRUE(node->previousNode) << o.Path();
        }
        // Positive for anything less than a right angle off the node's direction, so crossing a
        // junction into a side street still passes.
        EXPECT_GT(glm::dot(next->Object().transform.Position() - o.transform.Position(), node->directionLookAt), 0.0f)
            << o.Path() << " turns back";
    }
}

TEST_F(TrafficNetworkBuild, AVehicleFollowingTheNodesRoamsTheCityOnTheRoad) {
    // Two thousand nodes from one start: the chain never breaks, and it visits much of the city.
    Node* at = nodes.front();
    std::set<std::string> paths;
    // The bounds start inside out, so the first node visited sets both ends of each axis.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int step = 0; step < 2000; ++step) {
        ASSERT_TRUE(at->nextNode) << at->Object().Path();
        Node* next = at->nextNode->GetComponent<Node>();
        ASSERT_NE(next, nullptr);
        // The same limit as between lanes in the plan, now applied to the built nodes, both along
        // a path and across junctions.
        EXPECT_LE(glm::distance(at->Object().transform.Position(), next->Object().transform.Position()), 20.0f);
        paths.insert(next->parentPath);
        const Vec3 p = next->Object().transform.Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        at = next;
    }
    EXPECT_GE(paths.size(), 20u);
    // The spread is asked for on both axes, so going up and down one long street would not pass.
    EXPECT_GT(maxX - minX, 200.0f);
    EXPECT_GT(maxZ - minZ, 200.0f);
}

TEST_F(TrafficNetworkBuild, NodesLieOnTheRoadArea) {
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int road = engine::NavMesh::AreaMask("Road");
    const int walk = engine::NavMesh::AreaMask("Walkable");
    for (Node* node : nodes) {
        const Vec3 p = node->Object().transform.Position();
        auto hit = nav.SamplePosition(p, 0.5f, road);
        ASSERT_TRUE(hit.has_value()) << node->Object().Path() << " is off the road";
        // Only the horizontal shift counts; the road mesh may lie a little above or below the
        // node.
        EXPECT_LT(glm::distance(Vec3(hit->position.x, 0.0f, hit->position.z), Vec3(p.x, 0.0f, p.z)), 0.3f);
        // The same search radius must find no walkable area, so a node close beside the kerb fails
        // as well as one on the sidewalk.
        EXPECT_FALSE(nav.SamplePosition(p, 0.5f, walk).has_value()) << node->Object().Path() << " is on a sidewalk";
    }
}

TEST_F(TrafficNetworkBuild, StopLineNodesWaitBeforeEachJunctionAndSignalisedOnesAreControlled) {
    const TrafficPlan plan = content::PlanTraffic(content::SharedCityLayout());
    int stopLines = 0;
    for (Node* node : nodes) {
        // Equality checks both ways: each path ends in a stop line, and no node before the end is
        // one.
        EXPECT_EQ(node->trafficNode, node->lastNode) << node->Object().Path();
        stopLines += node->trafficNode ? 1 : 0;
    }
    EXPECT_EQ(stopLines, static_cast<int>(plan.lanes.size()));
    std::vector<packages::traffic::TrafficJunction*> controllers =
        root->GetComponentsInChildren<packages::traffic::TrafficJunction>(true);
    int signalised = 0;
    for (const content::JunctionPlan& j : plan.junctions) signalised += j.signalised ? 1 : 0;
    // Fatal, since a wrong number of controllers would make the checks on each of them
    // meaningless.
    ASSERT_EQ(static_cast<int>(controllers.size()), signalised);
    for (packages::traffic::TrafficJunction* c : controllers) {
        const Vec3 centre = c->Object().transform.Position();
        // Two turns, each the lanes of one street: the two ways of a street go together.
        ASSERT_EQ(c->approaches.size(), 2u) << c->Object().Name();
        int nodesSeen = 0;
        for (const auto& approach : c->approaches) {
            ASSERT_FALSE(approach.nodes.empty());
            // The first node's direction stands for the street; the others in the same turn are
            // compared with it.
            const Vec3 axis = approach.nodes.front()->GetComponent<Node>()->directionLookAt;
            for (const auto& n : approach.nodes) {
                Node* stop = n->GetComponent<Node>();
                ASSERT_NE(stop, nullptr);
                ++nodesSeen;
                EXPECT_TRUE(stop->trafficNode);
                // The absolute value lets opposite directions pass, as the two ways of one street
                // share a turn, while a node from the cross street gives about 0 and fails.
                EXPECT_GT(std::abs(glm::dot(stop->directionLookAt, axis)), 0.99f);
                // The stop line is `setBack` short of the centre along the street and a quarter of
                // the road width to the side, which form a right triangle. A set-back of 8 on a
                // road 24 wide gives hypot(8, 6) = 10.
                EXPECT_NEAR(glm::distance(stop->Object().transform.Position(), centre),
                            std::hypot(plan.setBack, content::SharedCityLayout().desc.roadWidth * 0.25f), 0.01f);
                // The stop line faces into the junction.
                EXPECT_GT(glm::dot(centre - stop->Object().transform.Position(), stop->directionLookAt), 0.0f);
            }
        }
        // Counted over both turns together: a T-junction has two ways on one street and one on the
        // other.
        EXPECT_GE(nodesSeen, 3);
        EXPECT_GE(c->exits.size(), 3u);
    }
}

}  // namespace
