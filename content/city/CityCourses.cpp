// The mission and driving-test layouts: where each mission's customers wait and ride to, and
// each driving test's route with its cones, checkpoints and finish.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/city/CityParts.h"
#include "content/templates/ModelParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace content::city_detail {

using engine::SceneObject;
using engine::Vec3;

namespace {

// ---- Missions ----

// Where a mission happens and how far its legs reach; quarters as bits: 1 south-west,
// 2 south-east, 4 north-west, 8 north-east.
struct MissionPlan {
    int customers;
    unsigned quarters;
    float approach;  // straight metres from the last drop (or the start) to the next customer
    float trip;      // straight metres from a customer to its drop point
};

// Missions 1 to 5, as their objectives ask: 1, 2, 2, 3 and 4 customers. Mission 2 keeps to the
// south-west; mission 3, whose customers mind the rules, is across the canal in the north.
constexpr std::array<MissionPlan, 5> kMissionPlans{{
    {1, 2u, 90.0f, 200.0f},
    {2, 1u, 70.0f, 140.0f},
    {2, 12u, 100.0f, 190.0f},
    {3, 5u, 80.0f, 250.0f},
    {4, 15u, 70.0f, 150.0f},
}};
constexpr float kMinApproach = 40.0f;  // metres
constexpr float kMinTrip = 100.0f;     // metres
constexpr float kZoneSetBack = 1.2f;   // a waiting customer stands this far from the kerb

unsigned QuarterOf(Vec3 p) { return 1u << ((p.x >= 0.0f ? 1 : 0) + (p.z >= 0.0f ? 2 : 0)); }


// Along the grid of streets a ride is about as long as the two sides of the corner.
float Blocks(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) + std::abs(a.z - b.z); }

SceneObject& Place(SceneObject& parent, std::string name, Vec3 position, float yaw) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.transform.SetPosition(position);
    o.transform.SetRotation(engine::EulerDegrees(0.0f, yaw, 0.0f));
    return o;
}

struct CourseLook {
    engine::MaterialRef beacon, beaconRing, gate, gateBand, finish, finishBand;
};

CourseLook MakeCourseLook() {
    return {MakeMaterial("CustomerBeacon", {1.0f, 0.6f, 0.15f, 0.35f}, {0.9f, 0.45f, 0.05f, 1.0f}),
            MakeMaterial("CustomerBeaconRing", {1.0f, 0.6f, 0.15f, 0.85f}, {0.8f, 0.4f, 0.05f, 1.0f}),
            MakeMaterial("CheckpointGate", {0.2f, 0.6f, 1.0f, 1.0f}, {0.1f, 0.35f, 0.8f, 1.0f}),
            MakeMaterial("CheckpointBand", {0.2f, 0.6f, 1.0f, 0.5f}, {0.1f, 0.3f, 0.7f, 1.0f}),
            MakeMaterial("FinishGate", {1.0f, 0.84f, 0.2f, 1.0f}, {0.8f, 0.6f, 0.1f, 1.0f}),
            MakeMaterial("FinishBand", {1.0f, 1.0f, 1.0f, 0.8f}, {0.6f, 0.6f, 0.6f, 1.0f})};
}

// A disc high above, where only the map camera looks, so the map shows the place too.
void MapIcon(SceneObject& o, const engine::MaterialRef& material, float size) {
    constexpr float kHeight = 70.0f;  // above the roofs
    AddPart(o, "MapIcon", CylinderMesh(), material, {0.0f, kHeight, 0.0f}, {size, 1.0f, size}, Vec3(0.0f), false)
        .SetLayer(kMapIconLayer);
}

// A customer point: the waiting place on the pavement, its route point on the kerb lane in
// front (its first child) and a beacon seen from down the street.
void CustomerPoint(SceneObject& layout, int k, const Zone& zone, const CityLayout& l, const CourseLook& look) {
    SceneObject& point = Place(layout, "CustomerPoint" + std::to_string(k), zone.pose.position, zone.pose.yaw);
    point.SetTag("Customer");
    point.CreateChild("RoutePoint").transform.SetLocalPosition(
        {0.0f, -l.desc.kerbHeight, kZoneSetBack + l.desc.roadWidth * 0.25f});
    AddPart(point, "Beacon", CylinderMesh(), look.beacon, {0.0f, 3.0f, 0.0f}, {2.2f, 6.0f, 2.2f}, Vec3(0.0f), false);
    AddPart(point, "Ring", CylinderMesh(), look.beaconRing, {0.0f, 0.03f, 0.0f}, {2.8f, 0.03f, 2.8f}, Vec3(0.0f),
            false);
    MapIcon(point, look.beaconRing, kMapIconSize);
}

// The next zone of `district` not yet used whose street distance from `from` (measured to the
// zone's pose, or to its drop point) comes nearest `wanted`, at least `least` away; -1 when none.
int Pick(const CityLayout& l, unsigned district, const std::vector<bool>& used, Vec3 from, float wanted, float least,
         bool toDrop) {
    int best = -1;
    float bestMiss = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < l.zones.size(); ++i) {
        const Zone& z = l.zones[i];
        if (used[i] || (QuarterOf(z.pose.position) & district) == 0) continue;
        const float d = Blocks(from, toDrop ? z.dropPoint.position : z.pose.position);
        if (d < least) continue;
        const float miss = std::abs(d - wanted);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A mission's legs from one start: customer and drop zones in order, and their straight length.
struct Chain {
    const GroundPose* start = nullptr;
    std::vector<int> customers, drops;
    float metres = 0.0f;
    bool Complete(const MissionPlan& plan) const { return static_cast<int>(drops.size()) == plan.customers; }
};

// The legs from `start` whose first customer waits at zone `first`.
Chain Legs(const CityLayout& l, const MissionPlan& plan, const GroundPose& start, int first) {
    Chain chain;
    chain.start = &start;
    std::vector<bool> used(l.zones.size(), false);
    Vec3 from = start.position;
    for (int k = 0; k < plan.customers; ++k) {
        const int customer = k == 0 ? first : Pick(l, plan.quarters, used, from, plan.approach, kMinApproach, false);
        if (customer < 0) break;
        used[static_cast<std::size_t>(customer)] = true;
        const Vec3 at = l.zones[static_cast<std::size_t>(customer)].pose.position;
        const int drop = Pick(l, plan.quarters, used, at, plan.trip, kMinTrip, true);
        if (drop < 0) break;
        used[static_cast<std::size_t>(drop)] = true;
        const Vec3 to = l.zones[static_cast<std::size_t>(drop)].dropPoint.position;
        chain.metres += Blocks(from, at) + Blocks(at, to);
        chain.customers.push_back(customer);
        chain.drops.push_back(drop);
        from = to;
    }
    return chain;
}

void BuildMissions(CityBuildContext& c, CityObjects& out, const CourseLook& look) {
    const CityLayout& l = c.layout;
    SceneObject& missions = c.root.CreateChild("Missions");
    out.missions.assign(1, {});
    for (std::size_t m = 0; m < kMissionPlans.size(); ++m) {
        const MissionPlan& plan = kMissionPlans[m];
        SceneObject& layout = missions.CreateChild("Mission" + std::to_string(m + 1));
        layout.SetActive(false);
        // From each start point of the district and each first customer the legs are chosen in
        // turn; the shortest ride is kept, so that the clock leaves room for traffic.
        Chain best;
        for (const GroundPose& p : l.startPoints) {
            if ((QuarterOf(p.position) & plan.quarters) == 0) continue;
            for (std::size_t first = 0; first < l.zones.size(); ++first) {
                const Zone& z = l.zones[first];
                if ((QuarterOf(z.pose.position) & plan.quarters) == 0 || Blocks(p.position, z.pose.position) < kMinApproach)
                    continue;
                Chain chain = Legs(l, plan, p, static_cast<int>(first));
                if (!chain.Complete(plan)) continue;
                if (!best.start || chain.metres < best.metres) best = chain;
            }
        }
        if (!best.start) best.start = &l.startPoints.front();  // a district without room: an empty mission
        Place(layout, "Start", best.start->position, best.start->yaw);
        for (std::size_t k = 0; k < best.customers.size(); ++k)
            CustomerPoint(layout, static_cast<int>(k + 1), l.zones[static_cast<std::size_t>(best.customers[k])], l, look);
        const std::vector<int>& drops = best.drops;
        // Drop points after the customer points, in the same order; the destination marker
        // shows each when its customer sits.
        int k = 1;
        for (int drop : drops) {
            const GroundPose& p = l.zones[static_cast<std::size_t>(drop)].dropPoint;
            Place(layout, "DropPoint" + std::to_string(k++), p.position, p.yaw).SetTag("ReachPoint");
        }
        out.missions.push_back(layout);
    }
}

// ---- Driving tests ----

struct GridNode {
    int line;  // north-south street line
    int row;   // east-west street line
};

// A route along the grid's streets in the kerb lane (traffic keeps right), from junction to
// junction; every distance in metres along the route from the first junction.
struct TestPlan {
    std::vector<GridNode> nodes;
    float start;
    float firstCone, coneStep;
    int cones;
    std::vector<float> checkpoints;
    float finish;
};

// Beginner: the empty south-west streets, one right and one left turn and a short slalom.
// Advance: the south-east, four turns, two through junction lights, a longer slalom.
// Pro: north over the canal and round the north-west blocks, four turns and three junctions
// with lights, the tightest slalom and twelve checkpoints.
const std::array<TestPlan, 3>& TestPlans() {
    static const std::array<TestPlan, 3> plans{{
        {{{0, 1}, {2, 1}, {2, 0}, {3, 0}}, 20.0f, 92.0f, 12.0f, 4, {50.0f, 146.0f, 178.0f, 259.0f}, 292.0f},
        {{{4, 0}, {5, 0}, {5, 1}, {7, 1}, {7, 0}, {6, 0}},
         12.0f,
         22.0f,
         9.0f,
         6,
         {104.0f, 184.0f, 254.0f, 300.0f, 340.0f, 415.0f},
         440.0f},
        {{{4, 3}, {4, 5}, {2, 5}, {2, 6}, {5, 6}, {5, 5}},
         12.0f,
         22.0f,
         7.0f,
         8,
         {90.0f, 140.0f, 184.0f, 264.0f, 300.0f, 344.0f, 420.0f, 490.0f, 575.0f, 610.0f, 652.0f},
         675.0f},
    }};
    return plans;
}

// The route's kerb-lane line: its corners, the first at the first junction.
std::vector<Vec3> RouteLine(const CityLayout& l, const TestPlan& plan) {
    const float lane = l.desc.roadWidth * 0.25f;
    auto at = [&](GridNode n) { return Vec3(l.Line(n.line), 0.0f, l.Line(n.row)); };
    auto right = [](Vec3 d) { return Vec3(d.z, 0.0f, -d.x); };
    std::vector<Vec3> points;
    for (std::size_t i = 0; i + 1 < plan.nodes.size(); ++i) {
        const Vec3 a = at(plan.nodes[i]), b = at(plan.nodes[i + 1]);
        const Vec3 d = glm::normalize(b - a);
        if (i == 0) points.push_back(a + right(d) * lane);
        if (i + 2 < plan.nodes.size()) {
            const Vec3 next = glm::normalize(at(plan.nodes[i + 2]) - b);
            // A straight crossing needs no corner; a turn's corner is where the two lanes meet.
            if (glm::dot(d, next) < 0.5f) points.push_back(b + right(d) * lane + right(next) * lane);
        } else {
            points.push_back(b + right(d) * lane);
        }
    }
    return points;
}

// The place and heading `s` metres along `line`.
GroundPose Along(const std::vector<Vec3>& line, float s) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 d = line[i + 1] - line[i];
        const float length = glm::length(d);
        if (s <= length || i + 2 == line.size()) return {line[i] + d * (std::min(s, length) / length), YawOf(d)};
        s -= length;
    }
    return {line.front(), 0.0f};
}

// A gate across the lane: two posts on its edges, a banner over it and a band on the road.
void Gate(SceneObject& o, const engine::MaterialRef& posts, const engine::MaterialRef& band, float laneWidth) {
    const float half = laneWidth * 0.5f + 0.35f;
    for (float side : {-half, half})
        AddPart(o, side < 0.0f ? "PostLeft" : "PostRight", BoxMesh(), posts, {side, 1.4f, 0.0f}, {0.25f, 2.8f, 0.25f});
    AddPart(o, "Banner", BoxMesh(), posts, {0.0f, 2.7f, 0.0f}, {2.0f * half + 0.25f, 0.45f, 0.12f});
    AddPart(o, "Band", BoxMesh(), band, {0.0f, 0.02f, 0.0f}, {laneWidth - 0.3f, 0.02f, 0.8f}, Vec3(0.0f), false);
}

void BuildDrivingTests(CityBuildContext& c, CityObjects& out, const CourseLook& look) {
    const CityLayout& l = c.layout;
    const float laneWidth = l.desc.roadWidth * 0.5f;
    SceneObject& tests = c.root.CreateChild("DrivingTests");
    out.drivingTests.assign(1, {});
    int t = 1;
    for (const TestPlan& plan : TestPlans()) {
        SceneObject& layout = tests.CreateChild("DrivingTest" + std::to_string(t++));
        layout.SetActive(false);
        const std::vector<Vec3> line = RouteLine(l, plan);
        const GroundPose start = Along(line, plan.start);
        // Dropped onto its wheels, as at the city's start points.
        Place(layout, "Start", start.position + Vec3(0.0f, 0.5f, 0.0f), start.yaw);
        // A line of cones down the lane, to weave through.
        for (int k = 0; k < plan.cones; ++k) {
            const GroundPose p = Along(line, plan.firstCone + plan.coneStep * static_cast<float>(k));
            SceneObject& cone = Place(layout, "Cone" + std::to_string(k + 1), p.position + Vec3(0.0f, 0.4f, 0.0f), p.yaw);
            cone.SetTag("Cone");
            cone.transform.SetLocalScale({0.4f, 0.8f, 0.4f});
            cone.AddComponent<engine::MeshFilter>(MeshBatch::UnitCylinder());
            cone.AddComponent<engine::Renderer>(engine::RendererDesc{.material = c.materials.cone});
            cone.AddComponent<engine::BoxCollider>();
        }
        int k = 1;
        for (float s : plan.checkpoints) {
            const GroundPose p = Along(line, s);
            SceneObject& gate = Place(layout, "Checkpoint" + std::to_string(k++), p.position, p.yaw);
            gate.SetTag("Checkpoint");
            Gate(gate, look.gate, look.gateBand, laneWidth);
            MapIcon(gate, look.gate, kMapIconSize * 0.5f);
        }
        const GroundPose end = Along(line, plan.finish);
        SceneObject& finish = Place(layout, "Finish", end.position, end.yaw);
        finish.SetTag("Finish");
        Gate(finish, look.finish, look.finishBand, laneWidth);
        MapIcon(finish, look.finish, kMapIconSize);
        out.drivingTests.push_back(layout);
    }
}

}  // namespace

void BuildCourses(CityBuildContext& c, CityObjects& out) {
    const CourseLook look = MakeCourseLook();
    BuildMissions(c, out, look);
    BuildDrivingTests(c, out, look);
}

}  // namespace content::city_detail
