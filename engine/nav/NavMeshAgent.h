#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavPath.h"

namespace engine {

struct NavAgentDesc {
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared, also used to brake
    float angularSpeed = 120.0f;    // turning, degrees per second
    float stoppingDistance = 0.0f;  // stops this far before the destination, metres
    int areaMask = kAllNavAreas;
    bool updateRotation = true;     // turn the object toward its heading
};

// Walks its object along a path on the navigation mesh: toward its destination
// at its speed, accelerating and braking, staying on the mesh surface, turning
// toward its heading at its angular speed unless told not to. The agent is
// placed on the mesh before its first frame; an agent off the mesh stays put
// and has no path.
class NavMeshAgent : public Behaviour {
public:
    explicit NavMeshAgent(NavAgentDesc desc = {});
    ~NavMeshAgent() override;

    // Plans a path to `point`; true when the agent is on the mesh and the path reaches it.
    bool SetDestination(Vec3 point);
    Vec3 Destination() const { return destination_; }
    // Forgets the path; the agent brakes to a stop where it is.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` (keeping its destination); false when none is near.
    bool Warp(Vec3 position);

    float Speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float metresPerSecondSquared);
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond);
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres);
    int AreaMask() const { return areaMask_; }
    // Sets the areas the agent may walk; a held destination is planned again.
    void SetAreaMask(int mask);
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool turn) { updateRotation_ = turn; }
    bool IsStopped() const { return stopped_; }
    // A stopped agent brakes and holds its path until it is released.
    void SetStopped(bool stopped) { stopped_ = stopped; }

    // The path being walked, from the agent's position to the destination; other components may copy it.
    const NavPath& Path() const { return path_; }
    bool HasPath() const { return path_.IsComplete(); }
    bool IsOnNavMesh() const { return placed_; }
    // Metres left along the path; 0 without a path.
    float RemainingDistance() const { return remaining_; }
    // Within the stopping distance of the destination and standing still.
    bool HasArrived() const;
    // Velocity of the last frame, metres per second.
    Vec3 Velocity() const { return velocity_; }
    // Where the agent wants to go at the speed it wants, metres per second.
    Vec3 DesiredVelocity() const { return desiredVelocity_; }

    // Walks one frame along the path; the engine calls it.
    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct State;

    bool Place(Vec3 position);
    bool Plan();
    bool SyncWithMesh();
    void RefreshCorners();
    void Move(float deltaSeconds);
    void Face(Vec3 heading, float deltaSeconds);

    std::unique_ptr<State> state_;
    float speed_;
    float acceleration_;
    float angularSpeed_;
    float stoppingDistance_;
    int areaMask_;
    bool updateRotation_;
    bool stopped_ = false;

    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool placed_ = false;
    bool placeTried_ = false;
    bool cornersFresh_ = false;   // the corners match the corridor as it stands     // the last placement failed; wait for a change before trying again
    bool offMeshReported_ = false;
    std::uint64_t meshVersion_ = 0;
    Vec3 lastPosition_{0.0f};     // where the agent last put its object
    NavPath path_;
    float remaining_ = 0.0f;
    float currentSpeed_ = 0.0f;
    Vec3 velocity_{0.0f};
    Vec3 desiredVelocity_{0.0f};
};

}  // namespace engine
