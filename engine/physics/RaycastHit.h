#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// The nearest thing a ray met.
struct RaycastHit {
    Vec3 point{0.0f};       // world, metres
    Vec3 normal{0.0f};      // unit surface normal at the point
    float distance = 0.0f;  // metres from the ray's origin
    Ref<Collider> collider;
    Ref<SceneObject> object;  // the collider's own object
    Ref<Rigidbody> body;      // the body the collider moves with; empty when it is static
};

}  // namespace engine
