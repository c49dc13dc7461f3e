/*
 * Advances a distance along the path each frame and puts the object at that point. Update changes
 * distance_ and applies the loop rule, then Place asks the path for the position and direction
 * there. Pause and Stop only set flags that Update tests, so the object and its distance stay as
 * they were.
 */
#include "packages/spline_mover/SplineMove.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "packages/spline_mover/PathManager.h"

namespace packages::spline_mover {

void SplineMove::Start() {
    if (onStart) StartMove();
}

void SplineMove::StartMove() {
    moving_ = true;
    paused_ = false;
    forward_ = true;
    distance_ = 0.0f;
    Place();
}

void SplineMove::Pause() { paused_ = true; }

void SplineMove::Resume() { paused_ = false; }

void SplineMove::Stop() {
    moving_ = false;
    paused_ = false;
}

void SplineMove::Update() {
    const PathManager* path = pathContainer.Get();
    if (!moving_ || paused_ || !path) return;
    const float length = path->Length();
    // Also keeps a zero length out of fmod; the mover still counts as moving.
    if (length <= 0.0f) return;
    // A speed that is not finite counts as 0, as it would otherwise spoil distance_ for later
    // frames.
    const float step = std::isfinite(speed) ? speed * engine::Time::DeltaTime() : 0.0f;
    distance_ += forward_ ? step : -step;
    if (distance_ >= length) {
        switch (loopType) {
            case LoopType::None:
                distance_ = length;
                // Place below still runs this frame, so the object lands exactly on the end.
                moving_ = false;
                break;
            case LoopType::Loop:
                // With a length of 10, 10.4 carries on at 0.4.
                distance_ = std::fmod(distance_, length);
                break;
            case LoopType::PingPong:
                // Reflects the overshoot: with a length of 10, 10.4 becomes 9.6. The floor of 0
                // covers a step longer than the path.
                distance_ = std::max(0.0f, 2.0f * length - distance_);
                forward_ = false;
                break;
        }
    } else if (distance_ <= 0.0f && !forward_) {
        // The same reflection at the start: -0.3 becomes 0.3, capped at the length.
        distance_ = std::min(length, -distance_);
        forward_ = true;
    } else if (distance_ < 0.0f) {
        distance_ = 0.0f;  // a negative speed runs back to the start and waits there
    }
    Place();
}

void SplineMove::Place() {
    const PathManager* path = pathContainer.Get();
    if (!path) return;
    const engine::Vec3 position = path->PointAtDistance(distance_);
    const engine::Vec3 heading = path->DirectionAtDistance(distance_) * (forward_ ? 1.0f : -1.0f);
    const engine::Quat rotation = engine::LookRotation(heading);
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    // A body that is not kinematic or not in the simulation falls through to the transform below.
    if (body && body->InSimulation() && body->IsKinematic()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
        return;
    }
    ObjectTransform().SetPosition(position);
    ObjectTransform().SetRotation(rotation);
}

}  // namespace packages::spline_mover
