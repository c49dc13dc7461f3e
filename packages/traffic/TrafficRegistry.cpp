#include "packages/traffic/TrafficRegistry.h"

#include "engine/core/Clock.h"
#include "packages/traffic/TrafficManager.h"

namespace packages::traffic {

const std::vector<engine::Ref<engine::SceneObject>>& TrafficRegistry::Obstacles() {
    const double now = engine::Time::Now();
    if (refreshedAt_ >= 0.0 && now - refreshedAt_ < kRefreshSeconds && now >= refreshedAt_) return obstacles_;
    refreshedAt_ = now;
    obstacles_.clear();
    engine::Runtime& rt = engine::Runtime::Current();
    engine::SceneObject* player = nullptr;
    if (TrafficManager* manager = TrafficManager::instance.Get()) {
        if (manager->PlayerPosition()) player = manager->player.Get();
    } else {
        player = rt.FindWithTag(kPlayerTag);
    }
    if (player) obstacles_.emplace_back(player);
    for (engine::SceneObject* o : rt.FindAllWithTag(kPeopleTag)) obstacles_.emplace_back(o);
    return obstacles_;
}

}  // namespace packages::traffic
