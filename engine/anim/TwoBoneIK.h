#pragma once

#include "engine/math/Glm.h"

namespace engine {

class Transform;

// Turns `upper` and `middle` so that `end` lands on `goal` (world, metres), or as near as the
// two bone lengths allow: out of reach the limb lies straight toward the goal. The bend keeps
// the limb's present plane; a straight limb bends its middle joint toward `bendHint` (world).
// The end joint keeps its rotation relative to the middle one. Bones shorter than 0.1 mm are
// left as they are.
void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, Vec3 goal, Vec3 bendHint);

// Turns `joint` so that its +Z axis points at `target` (world), by `weight` 0..1 of the turn.
void TurnToward(Transform& joint, Vec3 target, float weight);

}  // namespace engine
