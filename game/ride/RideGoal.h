#pragma once

#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ride/RideFailure.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class GamePlayScript;
class SpawnHandler;

// What a mission or a driving test asks of the player, judged while the ride goes on: the
// ride controller starts one at start-up and hands it the ride's events. Both end with a
// panel of their own: passed (coins, XP, the next level unlocked) or failed with the reason.
class RideGoal : public engine::Behaviour {
public:
    // The head-up progress line; its parent is shown while the goal runs.
    engine::Ref<engine::Text> progressText;
    // The passed panel, its title, its coin and XP values and its next-level button.
    engine::Ref<engine::SceneObject> completeScreen;
    engine::Ref<engine::Text> completeTitle;
    engine::Ref<engine::Text> completeCoins;
    engine::Ref<engine::Text> completeXp;
    engine::Ref<engine::SceneObject> nextButton;
    // The failed screen's title and message, written when the goal fails.
    engine::Ref<engine::Text> failTitle;
    engine::Ref<engine::Text> failReason;
    // The objective screen's title, written when the goal starts.
    engine::Ref<engine::Text> objectiveTitle;

    // Starts level `level` (from 1, within LevelCount()); false, with one log line, when the
    // scene has no layout for it.
    virtual bool Begin(int level) = 0;
    // Levels of this kind: 5 missions, 3 driving tests.
    virtual int LevelCount() const = 0;

    // The ride's events, from the ride controller.
    // A customer was picked; GamePlayScript::_currentCustomer is the one.
    virtual void CustomerPicked() {}
    // The picked customer was paid off, 2 s after the drop zone filled.
    virtual void CustomerDelivered() {}
    // The objective screen was closed.
    virtual void ObjectiveConfirmed() {}
    // A fine for a carried customer who minds it (Speeding or RedLight).
    virtual void Fined(RideFailure /*kind*/) {}
    // The player crossed a signal on red, fined or not.
    virtual void RanRedLight() {}
    // False while the goal wants the ride timer to keep running through a stop request.
    virtual bool MayStopTimer() const { return true; }

    // The ride failed: the goal stops judging and writes the failed screen's texts.
    void Failed(RideFailure failure);

    // Next level: stores it as the selection and restarts the ride; the last level has none.
    void Next();
    // The main menu.
    void Home();

    int Level() const { return level_; }
    bool Running() const { return running_; }
    bool Passed() const { return passed_; }
    bool Ended() const { return ended_; }

protected:
    // "Mission 2", "Beginner test": the level's name in titles.
    virtual std::string LevelName() const = 0;
    // The stored keys of this kind: the selected level and the highest unlocked one.
    virtual const char* SelectedKey() const = 0;
    virtual const char* UnlockedKey() const = 0;
    // Coins and XP the level pays when passed.
    virtual int RewardCoins() const = 0;
    virtual int RewardXp() const = 0;
    // Title words after the level's name: "complete", "passed".
    virtual const char* PassedWord() const = 0;

    // Marks the level as started; the progress line shows.
    void StartRunning(int level);
    // The level is done: the ride holds still, the pay and the unlock are stored, the panel shows.
    void Pass(int extraCoins = 0);
    void SetProgress(const std::string& text);
    // Fails the ride now with `failure`.
    void Fail(RideFailure failure);

    GamePlayScript* Ride() const;
    SpawnHandler* Spawner() const;
    // One log line per missing scene-data field, the first time it is found empty.
    void ReportMissing(const char* field);

private:
    int level_ = 0;
    bool running_ = false;
    bool passed_ = false;
    bool ended_ = false;
    std::set<std::string> reported_;
};

}  // namespace game
