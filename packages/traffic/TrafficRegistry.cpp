/*
 * Supplies what vehicles must look out for from two caches with different lifetimes. Obstacles
 * keeps the result of a tag search for half a game second. FramePoses copies positions and
 * headings once per frame, or again after Add or Remove, and sorts them into grids for neighbour
 * queries.
 */
#include "packages/traffic/TrafficRegistry.h"

#include "engine/core/Clock.h"
#include "packages/traffic/TrafficManager.h"
#include "packages/traffic/TrafficVehicle.h"

namespace packages::traffic {

const std::vector<engine::Ref<engine::SceneObject>>& TrafficRegistry::Obstacles() {
    const double now = engine::Time::Now();
    // A negative refreshedAt_ forces a search, and so does a clock that has gone back. A search at
    // 10.0 serves calls until just before 10.5.
    if (refreshedAt_ >= 0.0 && now - refreshedAt_ < kRefreshSeconds && now >= refreshedAt_) return obstacles_;
    refreshedAt_ = now;
    obstacles_.clear();
    engine::Runtime& rt = engine::Runtime::Current();
    engine::SceneObject* player = nullptr;
    if (TrafficManager* manager = TrafficManager::instance.Get()) {
        // PlayerPosition is called for its side effect too: it fills in an empty manager->player.
        if (manager->PlayerPosition()) player = manager->player.Get();
    } else {
        player = rt.FindWithTag(kPlayerTag);
    }
    if (player) obstacles_.emplace_back(player);
    for (engine::SceneObject* o : rt.FindAllWithTag(kPeopleTag)) obstacles_.emplace_back(o);
    return obstacles_;
}

const TrafficRegistry::Poses& TrafficRegistry::FramePoses() {
    const std::uint64_t frame = engine::Time::FrameCount();
    if (posesFrame_ == frame) return poses_;
    posesFrame_ = frame;
    poses_.vehiclePositions.clear();
    poses_.vehicleForwards.clear();
    // No vehicle may be skipped here: callers use one grid index for these arrays and for vehicles
    // alike.
    for (const TrafficVehicle* v : vehicles) {
        const engine::Transform& t = v->ObjectTransform();
        poses_.vehiclePositions.push_back(t.Position());
        engine::Vec3 f = t.Forward();
        f.y = 0.0f;
        const float length = glm::length(f);
        poses_.vehicleForwards.push_back(length > 1e-6f ? f / length : engine::Vec3(0.0f, 0.0f, 1.0f));
    }
    poses_.obstacles.clear();
    poses_.obstaclePositions.clear();
    for (const engine::Ref<engine::SceneObject>& ref : Obstacles()) {
        engine::SceneObject* o = ref.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        poses_.obstacles.push_back(o);
        poses_.obstaclePositions.push_back(o->transform.Position());
    }
    poses_.vehicleGrid.Build(poses_.vehiclePositions, kGridCell);
    poses_.obstacleGrid.Build(poses_.obstaclePositions, kGridCell);
    return poses_;
}

}  // namespace packages::traffic
