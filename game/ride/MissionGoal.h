#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ride/RideGoal.h"

namespace engine {
class SceneObject;
}

namespace game {

// A mission: carry the layout's customers, one after another, each from its customer point
// to its drop point, before the mission's clock runs out. The clock starts when the
// objective is confirmed and runs on through the hand-overs; the last drop stops it. The
// fares of the mission are paid with its reward. In the strict mission the customers mind
// speeding or red lights, and a fine ends the mission.
class MissionGoal : public RideGoal {
public:
    static constexpr int kMissions = 5;
    static constexpr int kStrictMission = 3;

    // Starts mission `level`: SpawnHandler::SpawnMission, then the first customer waits.
    bool Begin(int level) override;
    int LevelCount() const override { return kMissions; }

    void CustomerPicked() override;
    void CustomerDelivered() override;
    void ObjectiveConfirmed() override;
    void Fined(RideFailure kind) override;
    bool MayStopTimer() const override;

    // Customers in the mission, and the one being fetched or carried (from 0).
    int Customers() const { return static_cast<int>(legs_.size()); }
    int CurrentCustomer() const { return leg_; }
    // The customer waiting at the current point; empty once picked.
    engine::Ref<engine::SceneObject> WaitingCustomer() const { return waiting_; }
    bool Carrying() const { return carrying_; }

    void Update() override;

protected:
    std::string LevelName() const override;
    const char* SelectedKey() const override { return "SelectedMission"; }
    const char* UnlockedKey() const override { return "UnlockedMission"; }
    int RewardCoins() const override;
    int RewardXp() const override;
    const char* PassedWord() const override { return "complete"; }

private:
    struct Leg {
        engine::Ref<engine::SceneObject> customerPoint;
        engine::Ref<engine::SceneObject> dropPoint;
    };
    void StartLeg(int leg);
    void GuideTo(const engine::Ref<engine::SceneObject>& point);
    void ShowClock();

    std::vector<Leg> legs_;
    int leg_ = 0;
    bool carrying_ = false;
    bool clockStarted_ = false;
    int fares_ = 0;  // coins of the deliveries so far
    engine::Ref<engine::SceneObject> waiting_;
};

}  // namespace game
