#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// The mode screen: free ride, and career, missions and driving tests bought once with
// coins; the mission and driving-test level panels; every choice starts a ride.
class LevelSelectionHandler : public engine::Behaviour {
public:
    static constexpr int kCareerPrice = 500;       // coins
    static constexpr int kMissionPrice = 1000;     // coins
    static constexpr int kDrivingTestPrice = 100;  // coins

    engine::Ref<engine::SceneObject> modeSelectionPannel;
    engine::Ref<engine::SceneObject> missionSelectionPannel;
    engine::Ref<engine::SceneObject> drivingTestPannel;  // the buttons are the children of its first child
    engine::Ref<engine::SceneObject> missionPannel;      // the row of mission buttons, slid sideways
    engine::Ref<engine::SceneObject> missionRightButton;
    engine::Ref<engine::SceneObject> missionLeftBtn;
    engine::Ref<engine::SceneObject> missionUnlockButton;
    engine::Ref<engine::SceneObject> careerUnlockButton;
    engine::Ref<engine::SceneObject> drivingTestUnlockButton;
    engine::Ref<engine::Button> missionMode;
    engine::Ref<engine::Button> careerMode;
    engine::Ref<engine::Button> drivingTestMode;

    void FreeModeClicked();
    void CareerModeClicked();
    // Stores "SelectedDrivingTest" = level (from 1) and starts the ride.
    void DrivingTestPlayLevel(int level);
    // Stores "SelectedMission" = level (from 1) and starts the ride.
    void MissionsPlayLevel(int level);

    void UnlockCareerMode();
    void UnlockMissionMode();
    void UnlockDrivingtestMode();

    void MissionModeClicked();
    void DrivingLicenseModeClicked();
    // Opens the stunt track: stores "CurrentLevel" = 1 and loads "StuntLevel".
    void StuntModeClicked();
    void MissionMoveRight();
    void MissionMoveLeft();

    // Buy buttons and mode buttons from the stored unlock keys.
    void Init_Modes();
    void Init_MissionLevels();
    void Init_DrivingTestLevels();

protected:
    void OnEnable() override;

private:
    void Buy(int price, const char* key);
    void StartRide(int mode, const char* log);
    engine::Routine SlideRight();
    engine::Routine SlideLeft();
};

}  // namespace game
