#pragma once

#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace content {

namespace traffic_names {
inline constexpr const char* kTrafficPaths = "Environment/TrafficPaths";
}

// Which way a lane runs.
enum class Heading { North = 0, East = 1, South = 2, West = 3 };

// The ground direction of a heading (+Z north, +X east).
engine::Vec3 HeadingDirection(Heading heading);

// One lane of one street stretch, its traffic running one way (keeping right); metres.
struct LanePlan {
    std::string name;                  // the path's name, unique in the city
    Heading heading = Heading::North;
    std::vector<engine::Vec3> points;  // node positions in driving order, at least two
    int fromJunction = -1;             // the junction it leaves, index into TrafficPlan::junctions
    int toJunction = -1;               // the junction its last point (the stop line) waits at
    int next = -1;                     // the lane taken across `toJunction`; -1 for none
};

// A crossing of two streets.
struct JunctionPlan {
    std::string name;
    int line = 0;                 // north-south street line
    int row = 0;                  // east-west street line
    engine::Vec3 centre{0.0f};
    bool signalised = false;      // has lights, and a controller letting each street go in turn
    std::vector<int> approaches;  // lanes whose stop line is at this junction
    std::vector<int> exits;       // lanes leaving it
};

// The lane network of a city: every carriageway lane outside the junctions, both ways, with
// the lane each approach goes on to. Lanes a hurdle closes are left out.
struct TrafficPlan {
    std::vector<LanePlan> lanes;
    std::vector<JunctionPlan> junctions;

    // Distance from a junction's centre to the stop lines and lane starts around it, metres.
    float setBack = 0.0f;
    float laneWidth = 0.0f;  // metres
};

// The lane network of `layout`. Nodes are spaced 10 to 15 m apart. Each approach goes on
// into one lane: mostly straight, a share turning right, left only where the junction has
// no lights or nothing else goes on; choices are changed where they would close a loop of
// fewer than 40 lanes, so that traffic roams the whole city.
TrafficPlan PlanTraffic(const CityLayout& layout);

// The objects the network was built as.
struct TrafficNetworkObjects {
    struct Approach {
        engine::Ref<engine::SceneObject> stopNode;  // the lane's last node, at the stop line
        Heading heading = Heading::North;
    };
    struct Junction {
        engine::Ref<engine::SceneObject> object;  // holds the junction controller when signalised
        engine::Vec3 centre{0.0f};
        bool signalised = false;
        std::vector<Approach> approaches;
    };
    engine::Ref<engine::SceneObject> root;
    std::vector<engine::Ref<engine::SceneObject>> paths;  // one per lane, its children the nodes
    std::vector<Junction> junctions;
};

// Builds `plan` under `parent` as "TrafficPaths": a path object per lane whose children are
// its Nodes, chained through previousNode and nextNode, and across each junction into the
// next lane; a junction controller per signalised junction holding its stop-line nodes.
TrafficNetworkObjects BuildTrafficNetwork(engine::SceneObject& parent, const TrafficPlan& plan);

}  // namespace content
