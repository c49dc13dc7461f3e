#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace packages::spline_mover {
class SplineMove;
}

namespace packages::traffic {

class Node;

// What drives a traffic vehicle.
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3, ChasePlayer = 4 };

// The controller of a traffic car or traffic bicycle: follows its nodes while `status`
// is AI, or takes Move() from a driver. It sits on the vehicle's root and moves that root,
// through its kinematic Rigidbody when it has one (MovePosition and MoveRotation in the
// physics step), else by setting the transform. It moves in the physics step, so it stands
// still while the game is paused.
//
// AI: heads for `targetNode` at up to `desiredSpeed`, turning at most as tight as
// `turningRadius`; takes the next node of the chain when it arrives; keeps `followDistance`
// behind the vehicle ahead, stops `obstacleDistance` short of an object tagged "Player" or
// "People" in its lane, stops `stopDistance` before a node that shows Stop (or Wait, while it
// can still stop there) and goes again at Go. At a node with no next node it starts over at
// the first node of its path when `loopPath` is set, else deactivates its object so that the
// traffic manager can re-use it.
class TrafficVehicle : public engine::Behaviour {
public:
    VehicleStatus status = VehicleStatus::AI;

    // The node the vehicle drives toward; none at the first frame: the nearest node.
    engine::Ref<engine::SceneObject> targetNode;
    float desiredSpeed = 10.0f;        // metres per second the AI cruises at
    float acceleration = 3.0f;         // metres per second squared
    float brakeDeceleration = 6.0f;    // metres per second squared the AI plans its stops with
    float turningRadius = 6.0f;        // metres
    float arriveDistance = 2.5f;       // a node this near counts as reached, metres
    float laneOffset = 0.0f;           // metres right of the node line, clamped to half the node's widthDistance
    float stopDistance = 3.0f;         // stops this far before a Stop node, metres (centre to node)
    float followDistance = 7.0f;       // centre-to-centre gap kept to the vehicle ahead, metres
    float obstacleDistance = 5.0f;     // stops this far from a player or pedestrian ahead, metres
    float lookAhead = 25.0f;           // how far ahead it watches, metres
    float laneHalfWidth = 1.6f;        // what lies within this of its line counts as in its lane, metres
    bool loopPath = false;

    // Driven mode (Player, ChasePlayer, EmptyOn).
    float maxSpeed = 20.0f;            // metres per second forward
    float maxReverseSpeed = 5.0f;      // metres per second backward
    float motorAcceleration = 5.0f;    // metres per second squared at full accel
    float footbrakeDeceleration = 10.0f;
    float handbrakeDeceleration = 14.0f;
    float rollingDeceleration = 1.0f;  // with no pedal pressed, metres per second squared

    // Traffic bicycles: a contact from the player or a car at more than `knockOffSpeed`
    // (relative, metres per second) knocks the rider off: `onKnockedOff` is called once, then
    // the vehicle stops with status EmptyOff (the bicycle is empty and stands). A car that
    // drives into the bicycle (kinematic bodies report no contact) counts as such a hit too.
    bool bicycle = false;
    float knockOffSpeed = 4.0f;
    std::function<void()> onKnockedOff;
    bool KnockedOff() const { return knockedOff_; }

    // A pause switch for the AI: while this mover is paused or disabled, the AI stands. None at
    // the first frame: a SplineMove on this object or below, if any (the "Traffic" volume's mover).
    engine::Ref<spline_mover::SplineMove> holdMover;

    // Drives the vehicle for this frame: accel and footbrake 0 to 1, handbrake 0 to 1,
    // steering -1 (full left) to 1 (full right); out-of-range values are clamped. Used while
    // status is Player, ChasePlayer or EmptyOn; the inputs last until the next frame's physics.
    void Move(float accel, float footbrake, float handbrake, float steering);

    // Signed speed along its facing, metres per second.
    float Speed() const { return speed_; }
    // Starts at `speed` metres per second (a spawned vehicle joins moving traffic).
    void SetSpeed(float metresPerSecond) { speed_ = metresPerSecond; }
    // Takes a new node to head for and forgets what it knew about the old one.
    void SetTargetNode(engine::Ref<engine::SceneObject> node);

    // The enabled vehicles of the running game, in the order they were enabled.
    static const std::vector<TrafficVehicle*>& Live();

    // The next node after `node` on a chain: its nextNode, or a junction's exit; empty at the end.
    static engine::Ref<engine::SceneObject> NextAfter(const engine::SceneObject& node);

    void Start() override;
    void FixedUpdate() override;
    void OnContactBegin(const engine::Contact& contact) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DriveAI(float dt);
    void DriveInputs(float dt);
    // Speed the AI may have now given signals, vehicles and people ahead.
    float AllowedSpeed(engine::Vec3 position, engine::Vec3 forward);
    float SignalLimit(engine::Vec3 position);
    bool AdvanceTarget();
    void Place(engine::Vec3 position, engine::Quat rotation);
    void KnockOff();
    void CheckCarHit();
    bool Held() const;

    float speed_ = 0.0f;
    // Move() inputs and the frame they were given in.
    float accel_ = 0.0f, footbrake_ = 0.0f, handbrake_ = 0.0f, steering_ = 0.0f;
    std::uint64_t inputFrame_ = 0;
    bool hasInput_ = false;
    bool committed_ = false;   // went on at Wait: does not stop for the target node any more
    bool knockedOff_ = false;
    engine::Ref<engine::Rigidbody> body_;
    std::size_t liveSlot_ = 0;
};

}  // namespace packages::traffic
