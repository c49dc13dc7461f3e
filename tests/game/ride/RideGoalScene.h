#pragma once

// The tests' ride scene with mission and driving-test layouts of their own, started the way
// the menu starts them: the mode code and the stored level, then the ride scene.

#include <string>
#include <vector>

#include "engine/math/MathUtil.h"
#include "game/ride/RideGoal.h"
#include "tests/game/ride/RideTestScene.h"

namespace ridetest {

class GoalFixture : public RideFixture {
protected:
    static constexpr int kMissionMode = 4;
    static constexpr int kTestMode = 2;

    // Customers in the tests' missions 1 to 5.
    std::vector<int> missionCustomers{1, 2, 2, 3, 4};
    // Checkpoints before the finish in the tests' driving tests 1 to 3.
    std::vector<int> testCheckpoints{2, 3, 4};

    // Mission layout `level`: a start, customer points 30 m apart on one line, drop points on another.
    SceneObject& MissionLayout(int level) {
        SceneObject& layout = SceneObject::Create("Mission" + std::to_string(level));
        layout.SetActive(false);
        SceneObject& start = layout.CreateChild("Start");
        start.transform.SetPosition(engine::Vec3(0.0f, 0.6f, -20.0f));
        const int n = missionCustomers[static_cast<std::size_t>(level - 1)];
        for (int k = 0; k < n; ++k) {
            SceneObject& point = layout.CreateChild("CustomerPoint" + std::to_string(k + 1));
            point.SetTag("Customer");
            point.transform.SetPosition(engine::Vec3(30.0f * static_cast<float>(k), 0.0f, 40.0f));
            point.CreateChild("RoutePoint").transform.SetLocalPosition(engine::Vec3(0.0f, 0.0f, 3.0f));
        }
        for (int k = 0; k < n; ++k) {
            SceneObject& drop = layout.CreateChild("DropPoint" + std::to_string(k + 1));
            drop.SetTag("ReachPoint");
            drop.transform.SetPosition(engine::Vec3(30.0f * static_cast<float>(k), 0.0f, 120.0f));
        }
        return layout;
    }

    // Driving-test layout `level`: a start facing north, a cone, checkpoints every 20 m, the finish.
    SceneObject& TestLayout(int level) {
        SceneObject& layout = SceneObject::Create("DrivingTest" + std::to_string(level));
        layout.SetActive(false);
        layout.CreateChild("Start").transform.SetPosition(engine::Vec3(0.0f, 0.6f, 0.0f));
        layout.CreateChild("Cone1").SetTag("Cone");
        const int n = testCheckpoints[static_cast<std::size_t>(level - 1)];
        // The finish first among the children: it still comes last on the course.
        SceneObject& finish = layout.CreateChild("Finish");
        finish.SetTag("Finish");
        finish.transform.SetPosition(engine::Vec3(0.0f, 0.0f, 20.0f * static_cast<float>(n + 1)));
        for (int k = 1; k <= n; ++k) {
            SceneObject& gate = layout.CreateChild("Checkpoint" + std::to_string(k));
            gate.SetTag("Checkpoint");
            gate.transform.SetPosition(engine::Vec3(0.0f, 0.0f, 20.0f * static_cast<float>(k)));
        }
        return layout;
    }

    // The ride scene built with every layout, no frame run yet.
    void LoadWithLayouts() {
        LoadRide();
        Spawner().missions.assign(1, {});
        for (int level = 1; level <= 5; ++level) Spawner().missions.emplace_back(MissionLayout(level));
        Spawner().drivingTest.assign(1, {});
        for (int level = 1; level <= 3; ++level) Spawner().drivingTest.emplace_back(TestLayout(level));
    }

    // As the menu's level buttons do: the mode code, the stored level, then the ride.
    void StartMission(int level) { Start(kMissionMode, "SelectedMission", level); }
    void StartTest(int level) { Start(kTestMode, "SelectedDrivingTest", level); }
    void Start(int mode, const char* key, int level) {
        game::GameConstants::currentMode = mode;
        Store().SetInt(key, level);
        LoadWithLayouts();
        Frames(1);
    }

    game::MissionGoal& Mission() { return *world.missionGoal; }
    game::DrivingTestGoal& Test() { return *world.drivingTestGoal; }
    game::TimerScript& Timer() { return *world.timer; }

    // Closes the objective screen, as its OK button does.
    void ConfirmObjective() { Ride().OK_ButtonPressed(); }

    // The vehicle put down at `p` and held there.
    void PutVehicle(engine::Vec3 p) {
        game::SpawnHandler::_rigidbody->SetKinematic(true);
        Taxi().transform.SetPosition(p);
        Frames(1);
    }

    // A customer's delivery as the vehicle's triggers and the customer drive it: picked,
    // seated, and paid off 2 s after the drop zone filled (the drop-off stops the timer first).
    void Pick() {
        game::GamePlayScript::_currentCustomer = Mission().WaitingCustomer();
        Ride().CustomerPicked();
    }
    void Seat() {
        Spawner().SpawnFinalPosition();
        Ride().CustomerSitInCar();
        Ride().OK_ButtonPressedClientPanel();
    }
    void Deliver(int fare = 12) {
        Ride().StopTimer(false);
        game::GamePlayScript::TotalFair = fare;
        Ride().LevelComplete();
    }
    void DeliverOne(int fare = 12) {
        Pick();
        Seat();
        Deliver(fare);
    }
};

}  // namespace ridetest
