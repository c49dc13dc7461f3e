#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/ride/RideGoal.h"

namespace engine {
class SceneObject;
struct Contact;
}  // namespace engine

namespace game {

// A driving test: ride the layout's route through its checkpoints, in order, to the finish
// without touching anything: a cone, a wall, the traffic or a pedestrian ends the test. The
// beginner test has the streets to itself; the advance and pro tests have traffic, and in
// the pro test running a red light ends it too. There is no clock.
class DrivingTestGoal : public RideGoal {
public:
    static constexpr int kTests = 3;

    float reachRadius = 4.0f;  // a checkpoint counts once the vehicle is this near, metres

    // Starts driving test `level`: SpawnHandler::SpawnDrivingTest, then the first checkpoint.
    bool Begin(int level) override;
    int LevelCount() const override { return kTests; }

    void ObjectiveConfirmed() override;
    void RanRedLight() override;
    // A solid touch of the player's vehicle; touches from below (the ground) do not count.
    void Collided(const engine::Contact& contact);

    // Checkpoints including the finish, and the next one to reach (from 0).
    int Checkpoints() const { return static_cast<int>(gates_.size()); }
    int NextCheckpoint() const { return next_; }
    // True once the objective is confirmed and until the test ends.
    bool Judging() const { return Running() && judging_; }

    void Update() override;

protected:
    std::string LevelName() const override;
    const char* SelectedKey() const override { return "SelectedDrivingTest"; }
    const char* UnlockedKey() const override { return "UnlockedDrivingTest"; }
    int RewardCoins() const override;
    int RewardXp() const override;
    const char* PassedWord() const override { return "passed"; }

private:
    void GuideTo(const engine::Ref<engine::SceneObject>& gate);
    void ShowProgress();

    std::vector<engine::Ref<engine::SceneObject>> gates_;
    int next_ = 0;
    bool judging_ = false;
};

}  // namespace game
