#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace game {
class DrivingTestGoal;
}

namespace app {

// Drives a ride as a player would: only the "Vertical" and "Horizontal" axes and clicks on
// the active, interactable on-screen buttons; it reads only what a player sees. A career ride
// goes from customer to customer; a mission fetches and carries its customers in turn; a
// driving test rides from gate to gate, weaving through the cones it sees.
class Autopilot {
public:
    enum class Phase { ToCustomer, ToDestination, DropOff, Results };

    Autopilot(engine::Runtime& runtime, std::ostream& out);
    // Sets the axes and clicks for the coming frame; call once before each frame of `dt` seconds.
    void Step(float dt);
    // Lets go of the axes it holds.
    void Release();
    int Deliveries() const { return deliveries_; }
    // Missions and driving tests whose passed panel it has seen.
    int LevelsPassed() const { return levelsPassed_; }
    Phase CurrentPhase() const { return phase_; }

private:
    bool HandleScreens();
    bool HandleGoalScreens();
    void StepDrivingTest(float dt, const game::DrivingTestGoal& test);
    void PlanCourse(const std::vector<engine::SceneObject*>& gates);
    void PlanTo(engine::Vec3 goal);
    void FollowPath(float dt, float cruise);
    void HoldStill();
    // Metres to the nearest traffic vehicle or person in the lane ahead; very far when none.
    float GapAhead(const engine::SceneObject& taxi) const;
    // The speed that stops it short of a red or yellow signal ahead that faces it; very high when none.
    float SignalLimit(const engine::SceneObject& taxi);
    // True when a pedestrian is near in front.
    bool PersonNear(const engine::SceneObject& taxi) const;
    engine::SceneObject* NearestCustomerZone();
    bool ClickUnder(const engine::SceneObject* root, const char* name);
    // Errands between fares (AutopilotErrands.cpp).
    enum class Errand { None, Repair, Refuel };
    enum class Payment { None, Coins, Video };
    static float Damage();
    static float Fuel();
    Errand NeededErrand() const;
    // Rides to the station the taxi needs; false when it needs none.
    bool RideErrand(float dt);
    // Pays at a refuel or repair offer the taxi needs: coins, else a video, else rides on.
    bool HandleOffers();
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
    Errand errand_ = Errand::None;
    int servedTries_ = 0;
    Payment paidWith_ = Payment::None;
    double deliveryStart_ = 0.0;
    int deliveries_ = 0;
    int levelsPassed_ = 0;
    bool sawFailure_ = false;
    std::string progress_;  // the head-up progress line of a mission or test, as last read
    // Customers that wait outside the career's zones (a mission's), looked for now and then.
    std::vector<engine::Ref<engine::SceneObject>> waitingZones_;
    float zonesIn_ = 0.0f;  // seconds of game time until the next look
    // Driving tests: the gate the plan leads to and the cones it weaves through.
    const engine::SceneObject* planGate_ = nullptr;
    struct GatePose {
        engine::Vec3 position{0.0f}, heading{0.0f, 0.0f, 1.0f};
    };
    std::optional<GatePose> planGatePose_;  // where planGate_ stood, for when it has gone
    engine::Vec3 lastGate_{0.0f}, lastHeading_{0.0f, 0.0f, 1.0f};  // the gate passed last, or the start
    std::vector<engine::Vec3> cones_;
    bool course_ = false;
    std::vector<engine::Vec3> hurdles_;  // the barriers in sight, looked for now and then
    float hurdlesIn_ = 0.0f;
    struct Signal {
        engine::Ref<engine::SceneObject> pole, red, yellow;
    };
    std::vector<Signal> signals_;  // the signals in sight, looked for now and then
    float signalsIn_ = 0.0f;
    float queuedFor_ = 0.0f;    // seconds of game time held behind something that stands
    float overtakeFor_ = 0.0f;  // seconds of game time left passing it in the other lane  // riding a test course: tighter waypoints, no lane keeping
};

}  // namespace app
