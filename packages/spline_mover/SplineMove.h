#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace packages::spline_mover {

class PathManager;

// What a mover does at the end of its path.
enum class LoopType {
    None,      // stops at the end
    Loop,      // starts over from the beginning (a closed path simply runs on)
    PingPong,  // turns round and goes back
};

// Moves its object along a PathManager's curve at `speed`, facing the way it goes; through
// its kinematic Rigidbody when it has one, else by setting the transform. It moves only
// while started, not paused and enabled: disabling or pausing holds it where it is, and
// enabling plus Resume() carries on from there.
class SplineMove : public engine::Behaviour {
public:
    engine::Ref<PathManager> pathContainer;
    float speed = 5.0f;  // metres per second of game time
    LoopType loopType = LoopType::None;
    bool onStart = false;  // starts moving before its first frame

    // Starts from the beginning of the path, placing the object there.
    void StartMove();
    // Holds the mover where it is until Resume().
    void Pause();
    // Carries on from where it was paused.
    void Resume();
    // Ends the movement where it is; StartMove() begins again from the start.
    void Stop();
    bool IsPaused() const { return paused_; }
    // Started and not at the end of a path without looping (paused still counts as moving).
    bool IsMoving() const { return moving_; }
    // Metres along the path of the mover's current point.
    float Distance() const { return distance_; }

    void Start() override;
    void Update() override;

private:
    void Place();

    bool moving_ = false;
    bool paused_ = false;
    bool forward_ = true;
    float distance_ = 0.0f;
};

}  // namespace packages::spline_mover
