#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "packages/traffic/NeighbourGrid.h"

namespace packages::traffic {

class TrafficVehicle;

// What the traffic of one runtime shares: its live vehicles and what they brake for (the
// player and the pedestrians), looked up at most every `kRefreshSeconds` instead of by
// every vehicle in every step. Made on first use, destroyed with its runtime.
class TrafficRegistry : public engine::RuntimeSystem {
public:
    static constexpr double kRefreshSeconds = 0.5;  // game seconds between tag searches
    inline static const std::string kPlayerTag = "Player";
    inline static const std::string kPeopleTag = "People";

    // The current runtime's registry, made on first use.
    static TrafficRegistry& Current() { return engine::Runtime::Current().System<TrafficRegistry>(); }
    // The current runtime's registry when it has one.
    static TrafficRegistry* Find() {
        engine::Runtime* rt = engine::Runtime::CurrentOrNull();
        return rt ? rt->FindSystem<TrafficRegistry>() : nullptr;
    }

    std::vector<TrafficVehicle*> vehicles;

    // The player and the pedestrians, searched again when the last search is old.
    const std::vector<engine::Ref<engine::SceneObject>>& Obstacles();
    // Forces a new search at the next Obstacles() call.
    void Invalidate() { refreshedAt_ = -1.0; }

    // Where the vehicles and the obstacles were at the start of this frame, in the order of
    // `vehicles` and Obstacles(): every vehicle reads them instead of walking each
    // transform chain itself, which made the neighbour checks quadratic in matrix products.
    struct Poses {
        std::vector<engine::Vec3> vehiclePositions;
        std::vector<engine::Vec3> vehicleForwards;  // flat, unit length
        std::vector<engine::SceneObject*> obstacles;  // active ones only
        std::vector<engine::Vec3> obstaclePositions;
        // The same positions sorted into cells, for the neighbour checks.
        NeighbourGrid vehicleGrid;
        NeighbourGrid obstacleGrid;
    };
    static constexpr float kGridCell = 50.0f;  // metres: a look-ahead's query spans about four cells
    const Poses& FramePoses();

    void Add(TrafficVehicle& v) {
        if (std::find(vehicles.begin(), vehicles.end(), &v) == vehicles.end()) vehicles.push_back(&v);
        posesFrame_ = kNoFrame;
    }
    void Remove(TrafficVehicle& v) {
        std::erase(vehicles, &v);
        posesFrame_ = kNoFrame;
    }

private:
    static constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};
    Poses poses_;
    std::uint64_t posesFrame_ = kNoFrame;
    std::vector<engine::Ref<engine::SceneObject>> obstacles_;
    double refreshedAt_ = -1.0;
};

}  // namespace packages::traffic
