#pragma once

#include "content/city/CityLook.h"

namespace engine {
class SceneObject;
}

namespace content {

// Makes `root` the ride's own sound: the player's bicycle (chain, freewheel, tyres, wind)
// and the city in `look` (by day a busy hum, birds and traffic; by night a quieter city,
// crickets, and the rain when it falls). One child object per source.
void BuildRideSound(engine::SceneObject& root, CityLook look);

}  // namespace content
