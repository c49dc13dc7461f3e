/*
 * Schedules the object's destruction, after a short delay, when it is enabled.
 */
#include "game/ads/DestroyAdsLoadPannel.h"

#include "engine/core/SceneObject.h"

namespace game {

void DestroyAdsLoadPannel::OnEnable() { engine::SceneObject::Destroy(Object(), kSeconds); }

}  // namespace game
