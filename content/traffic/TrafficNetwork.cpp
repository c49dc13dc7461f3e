#include "content/traffic/TrafficNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficJunction.h"

namespace content {
namespace {

using engine::Vec3;

constexpr float kNodeSpacing = 12.5f;     // wanted gap between nodes, metres
constexpr float kStopLineGap = 1.25f;     // stop line to the zebra crossing, metres
constexpr float kCrossingDepth = 2.5f;    // the zebra stripes' length along the street
constexpr float kCrossingGap = 1.5f;      // kerb line of the crossing street to the stripes' middle
constexpr float kHurdleReach = 1.5f;      // a barrier this close to a lane's line closes it
constexpr int kMinLoop = 40;              // lanes; about three kilometres of street
constexpr int kLoopFixTries = 400;
constexpr float kGoSeconds = 6.0f;        // a junction turn's green, game seconds
constexpr float kWaitSeconds = 1.5f;      // its yellow
constexpr float kClearSeconds = 1.5f;     // all red between two turns, for the junction to empty

Heading Turn(Heading h, int quarterTurnsRight) {
    return static_cast<Heading>((static_cast<int>(h) + quarterTurnsRight + 4) % 4);
}

std::string Name(const char* prefix, int a, int b) {
    return std::string(prefix) + std::to_string(a) + "_" + std::to_string(b);
}

const char* HeadingName(Heading h) {
    static constexpr std::array<const char*, 4> names{"N", "E", "S", "W"};
    return names[static_cast<std::size_t>(h)];
}

class Planner {
public:
    explicit Planner(const CityLayout& layout) : l_(layout) {}

    TrafficPlan Run() {
        const CityDesc& d = l_.desc;
        out_.setBack = d.roadWidth * 0.5f + kCrossingGap + kCrossingDepth * 0.5f + kStopLineGap;
        out_.laneWidth = d.roadWidth * 0.5f;
        for (int row = 0; row <= d.blocks; ++row) {
            if (row == d.canalLine) continue;
            rows_.push_back(row);
        }
        for (int row : rows_)
            for (int line = 0; line <= d.blocks; ++line) {
                JunctionPlan j;
                j.name = Name("Junction_", line, row);
                j.line = line;
                j.row = row;
                j.centre = {l_.Line(line), 0.0f, l_.Line(row)};
                // Crossings of two through streets take turns; the ring road's and every second one go freely.
                j.signalised = line > 0 && line < d.blocks && row > 0 && row < d.blocks && (line + row) % 2 == 0;
                junctionAt_[{line, row}] = static_cast<int>(out_.junctions.size());
                out_.junctions.push_back(std::move(j));
            }
        // North-south streets, stretch by stretch between junction rows (the bridges have none).
        for (int line = 0; line <= d.blocks; ++line)
            for (std::size_t k = 0; k + 1 < rows_.size(); ++k) {
                const int a = junctionAt_.at({line, rows_[k]}), b = junctionAt_.at({line, rows_[k + 1]});
                AddLane(Name("NS", line, static_cast<int>(k)), Heading::North, a, b);
                AddLane(Name("NS", line, static_cast<int>(k)), Heading::South, b, a);
            }
        for (int row : rows_)
            for (int k = 0; k < d.blocks; ++k) {
                const int a = junctionAt_.at({k, row}), b = junctionAt_.at({k + 1, row});
                AddLane(Name("EW", row, k), Heading::East, a, b);
                AddLane(Name("EW", row, k), Heading::West, b, a);
            }
        Link();
        return std::move(out_);
    }

private:
    void AddLane(const std::string& stretch, Heading heading, int from, int to) {
        const Vec3 dir = HeadingDirection(heading);
        // Traffic keeps right: the lane's line is a quarter of the road's width right of the middle.
        const Vec3 offset = HeadingDirection(Turn(heading, 1)) * (l_.desc.roadWidth * 0.25f);
        const Vec3 start = out_.junctions[static_cast<std::size_t>(from)].centre + dir * out_.setBack + offset;
        const Vec3 stop = out_.junctions[static_cast<std::size_t>(to)].centre - dir * out_.setBack + offset;
        if (Closed(start, stop)) return;
        LanePlan lane;
        lane.name = stretch + "_" + HeadingName(heading);
        lane.heading = heading;
        lane.fromJunction = from;
        lane.toJunction = to;
        const float length = glm::distance(start, stop);
        const int gaps = std::max(1, static_cast<int>(std::lround(length / kNodeSpacing)));
        for (int g = 0; g <= gaps; ++g)
            lane.points.push_back(start + (stop - start) * (static_cast<float>(g) / static_cast<float>(gaps)));
        const int index = static_cast<int>(out_.lanes.size());
        laneFrom_[{from, static_cast<int>(heading)}] = index;
        out_.junctions[static_cast<std::size_t>(from)].exits.push_back(index);
        out_.junctions[static_cast<std::size_t>(to)].approaches.push_back(index);
        out_.lanes.push_back(std::move(lane));
    }

    // True when a barrier stands on the lane between `a` and `b`.
    bool Closed(Vec3 a, Vec3 b) const {
        const Vec3 span = b - a;
        const float length = glm::length(span);
        const Vec3 dir = span / length;
        for (const Hurdle& h : l_.hurdles) {
            const Vec3 rel(h.centre.x - a.x, 0.0f, h.centre.z - a.z);
            const float along = glm::dot(rel, dir);
            const float aside = glm::length(rel - dir * along);
            if (along > -kHurdleReach && along < length + kHurdleReach && aside < kHurdleReach) return true;
        }
        return false;
    }

    // The lanes an approach may go on to, the preferred first: mostly straight on, a share
    // turning right. At signalised junctions left turns would cross the oncoming lane, which
    // goes at the same time, so they are taken only where neither straight nor right goes on;
    // a U-turn only where nothing else does.
    std::vector<int> Options(int index) const {
        const LanePlan& lane = out_.lanes[static_cast<std::size_t>(index)];
        const JunctionPlan& j = out_.junctions[static_cast<std::size_t>(lane.toJunction)];
        const int pick = (j.line * 7 + j.row * 3 + static_cast<int>(lane.heading) * 5) % 8;
        std::vector<int> out;
        auto add = [&](int quarterTurns) {
            auto found = laneFrom_.find({lane.toJunction, static_cast<int>(Turn(lane.heading, quarterTurns))});
            if (found != laneFrom_.end()) out.push_back(found->second);
        };
        if (pick < 3) {
            add(1);
            add(0);
        } else {
            add(0);
            add(1);
        }
        // Where nothing takes turns, a left turn is as safe as the rest: one more way out of a loop.
        if (out.empty() || !j.signalised) add(3);
        if (out.empty()) add(2);
        return out;
    }

    // Each lane has one next lane, so traffic ends up going round the loops of that choice.
    // Loops shorter than kMinLoop lanes are opened by switching one of their approaches to
    // another way on, until none is left (or the tries run out), so vehicles roam the city.
    void Link() {
        const std::size_t n = out_.lanes.size();
        std::vector<std::vector<int>> options(n);
        std::vector<std::size_t> choice(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            options[i] = Options(static_cast<int>(i));
            out_.lanes[i].next = options[i].empty() ? -1 : options[i].front();
        }
        for (int attempt = 0; attempt < kLoopFixTries; ++attempt) {
            const std::vector<int> loop = ShortLoop();
            if (loop.empty()) break;
            // A member that has another way on, a different one each try, so fixes do not undo each other.
            int best = -1;
            for (std::size_t k = 0; k < loop.size() && best < 0; ++k) {
                const int lane = loop[(k + static_cast<std::size_t>(attempt)) % loop.size()];
                if (options[static_cast<std::size_t>(lane)].size() >= 2) best = lane;
            }
            if (best < 0) break;
            const std::size_t b = static_cast<std::size_t>(best);
            choice[b] = (choice[b] + 1) % options[b].size();
            out_.lanes[b].next = options[b][choice[b]];
        }
    }

    // The lanes of one loop shorter than kMinLoop, or nothing.
    std::vector<int> ShortLoop() const {
        const std::size_t n = out_.lanes.size();
        std::vector<int> state(n, 0);  // 0 unseen, 1 on the current walk, 2 done
        for (std::size_t s = 0; s < n; ++s) {
            std::vector<int> walk;
            int at = static_cast<int>(s);
            while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
                state[static_cast<std::size_t>(at)] = 1;
                walk.push_back(at);
                at = out_.lanes[static_cast<std::size_t>(at)].next;
            }
            if (at >= 0 && state[static_cast<std::size_t>(at)] == 1) {
                const auto from = std::find(walk.begin(), walk.end(), at);
                std::vector<int> loop(from, walk.end());
                if (static_cast<int>(loop.size()) < kMinLoop) return loop;
            }
            for (int w : walk) state[static_cast<std::size_t>(w)] = 2;
        }
        return {};
    }

    const CityLayout& l_;
    TrafficPlan out_;
    std::vector<int> rows_;
    std::map<std::pair<int, int>, int> junctionAt_;  // (line, row) to junction
    std::map<std::pair<int, int>, int> laneFrom_;    // (junction, heading) to the lane leaving it
};

}  // namespace

Vec3 HeadingDirection(Heading heading) {
    switch (heading) {
        case Heading::North: return {0.0f, 0.0f, 1.0f};
        case Heading::East: return {1.0f, 0.0f, 0.0f};
        case Heading::South: return {0.0f, 0.0f, -1.0f};
        case Heading::West: return {-1.0f, 0.0f, 0.0f};
    }
    return {0.0f, 0.0f, 1.0f};
}

TrafficPlan PlanTraffic(const CityLayout& layout) { return Planner(layout).Run(); }

TrafficNetworkObjects BuildTrafficNetwork(engine::SceneObject& parent, const TrafficPlan& plan) {
    TrafficNetworkObjects out;
    engine::SceneObject& root = parent.CreateChild("TrafficPaths");
    out.root = root;

    // Nodes first, then the links, so every reference points at an existing node.
    std::vector<std::vector<packages::traffic::Node*>> nodes(plan.lanes.size());
    for (std::size_t i = 0; i < plan.lanes.size(); ++i) {
        const LanePlan& lane = plan.lanes[i];
        engine::SceneObject& path = root.CreateChild(lane.name);
        out.paths.emplace_back(path);
        const Vec3 dir = HeadingDirection(lane.heading);
        for (std::size_t k = 0; k < lane.points.size(); ++k) {
            engine::SceneObject& o = path.CreateChild("Node_" + std::to_string(k));
            o.transform.SetPosition(lane.points[k]);
            o.transform.SetRotation(engine::EulerDegrees(0.0f, YawOf(dir), 0.0f));
            auto& node = o.AddComponent<packages::traffic::Node>();
            node.parentPath = lane.name;
            node.widthDistance = plan.laneWidth;
            node.directionLookAt = dir;
            node.firistNode = k == 0;
            node.lastNode = k + 1 == lane.points.size();
            node.trafficNode = node.lastNode;
            nodes[i].push_back(&node);
        }
    }
    for (std::size_t i = 0; i < plan.lanes.size(); ++i) {
        std::vector<packages::traffic::Node*>& chain = nodes[i];
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
            chain[k]->nextNode = chain[k + 1]->Object();
            chain[k + 1]->previousNode = chain[k]->Object();
        }
        const int next = plan.lanes[i].next;
        if (next < 0) continue;
        packages::traffic::Node* first = nodes[static_cast<std::size_t>(next)].front();
        chain.back()->nextNode = first->Object();
        // Several stop lines may lead into a lane; its first node keeps the first of them.
        if (!first->previousNode) first->previousNode = chain.back()->Object();
    }

    engine::SceneObject& junctions = root.CreateChild("Junctions");
    for (const JunctionPlan& j : plan.junctions) {
        TrafficNetworkObjects::Junction built;
        built.centre = j.centre;
        built.signalised = j.signalised;
        for (int a : j.approaches)
            built.approaches.push_back({nodes[static_cast<std::size_t>(a)].back()->Object(),
                                        plan.lanes[static_cast<std::size_t>(a)].heading});
        if (j.signalised) {
            engine::SceneObject& o = junctions.CreateChild(j.name);
            o.transform.SetPosition(j.centre);
            auto& controller = o.AddComponent<packages::traffic::TrafficJunction>();
            controller.goSeconds = kGoSeconds;
            controller.waitSeconds = kWaitSeconds;
            controller.clearSeconds = kClearSeconds;
            // Two turns: the north-south street's lanes go together, then the east-west one's.
            packages::traffic::TrafficJunction::Approach northSouth, eastWest;
            for (const TrafficNetworkObjects::Approach& a : built.approaches) {
                const bool alongZ = a.heading == Heading::North || a.heading == Heading::South;
                (alongZ ? northSouth : eastWest).nodes.push_back(a.stopNode);
            }
            for (auto* turn : {&northSouth, &eastWest})
                if (!turn->nodes.empty()) controller.approaches.push_back(*turn);
            // Approaches chain straight into their next lanes; the exits are there for vehicles routed here.
            for (int lane : j.exits)
                controller.exits.emplace_back(nodes[static_cast<std::size_t>(lane)].front()->Object());
            // Neighbours start their cycles apart, so a street does not turn red all at once.
            controller.startOffsetSeconds = static_cast<float>((j.line + j.row / 2) % 2) * controller.TurnLength();
            built.object = o;
        }
        out.junctions.push_back(std::move(built));
    }
    return out;
}

}  // namespace content
