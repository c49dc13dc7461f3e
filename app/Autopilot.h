#pragma once

#include <iosfwd>
#include <vector>

#include "engine/math/Glm.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace app {

// Drives a career ride as a player would: only the "Vertical" and "Horizontal" axes and
// clicks on the active, interactable on-screen buttons; it reads only what a player sees.
class Autopilot {
public:
    enum class Phase { ToCustomer, ToDestination, DropOff, Results };

    Autopilot(engine::Runtime& runtime, std::ostream& out);
    // Sets the axes and clicks for the coming frame; call once before each frame of `dt` seconds.
    void Step(float dt);
    // Lets go of the axes it holds.
    void Release();
    int Deliveries() const { return deliveries_; }
    Phase CurrentPhase() const { return phase_; }

private:
    bool HandleScreens();
    void PlanTo(engine::Vec3 goal);
    void FollowPath(float dt, float cruise);
    void HoldStill();
    engine::SceneObject* NearestCustomerZone() const;
    bool ClickUnder(const engine::SceneObject* root, const char* name);
    void Drive(float vertical, float horizontal);

    engine::Runtime& runtime_;
    std::ostream& out_;
    Phase phase_ = Phase::ToCustomer;
    std::vector<engine::Vec3> path_;
    std::size_t next_ = 0;
    engine::Vec3 goal_{0.0f};
    bool hasGoal_ = false;
    float replanIn_ = 0.0f;   // seconds of game time
    float stuckFor_ = 0.0f;   // seconds of game time below walking pace while it means to ride
    float reverseFor_ = 0.0f; // seconds of game time left backing out
    float phaseFor_ = 0.0f;   // seconds of game time in the current phase
    engine::Vec3 anchor_{0.0f};  // where the taxi last moved from
    float stillFor_ = 0.0f;      // seconds of game time within a few metres of the anchor
    bool restart_ = false;
    double deliveryStart_ = 0.0;
    int deliveries_ = 0;
};

}  // namespace app
