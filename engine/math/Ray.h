#pragma once

#include "engine/math/Glm.h"

namespace engine {

// A half-line in world space, metres; direction is unit length where the engine makes one.
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

}  // namespace engine
