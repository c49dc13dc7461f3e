#pragma once

#include "engine/core/SceneManager.h"

namespace content {

// "CityDay" and "CityNight": the one city layout by day or by night, with its loading
// camera and canvas and the loader that brings the ride scene "_GamePlay" on top.
engine::SceneDesc CityDaySceneDesc();
engine::SceneDesc CityNightSceneDesc();

}  // namespace content
