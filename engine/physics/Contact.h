#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// One point of a touch, in world space.
struct ContactPoint {
    Vec3 point{0.0f};         // metres, halfway between the two surfaces
    Vec3 normal{0.0f};        // unit, pointing from the other collider toward this one
    float separation = 0.0f;  // metres; below 0 while the shapes overlap
};

// What a behaviour learns when one of its colliders starts touching another solid one.
// "Other" is the far side of the touch; the receiver's own collider is `thisCollider`.
struct Contact {
    Ref<Collider> thisCollider;
    Ref<Collider> collider;       // the other collider
    Ref<Rigidbody> body;          // the body the other collider moves with; empty when it is static
    Ref<SceneObject> object;      // the other body's object, or the other collider's own when static
    std::string tag;              // that object's tag
    Vec3 relativeVelocity{0.0f};  // own body's velocity minus the other's just before the touch, m/s
    std::array<ContactPoint, 4> points{};
    int pointCount = 0;
};

}  // namespace engine
