/*
 * Carries a goal from its start to a single ending: a pass that pays and unlocks, or a failure
 * that writes its reason. The flags passed_ and ended_ guard that ending, so a pass can't follow a
 * failure or the reverse until StartRunning clears them. Fail goes out through the ride
 * controller's LevelFailed, and Failed records the result here. Names, rewards and storage keys
 * come from the derived class.
 */
#include "game/ride/RideGoal.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Stored totals only grow up to the largest int instead of wrapping.
int SaturatingAdd(int a, int b) {
    // Tested by subtraction because a + b itself could overflow, which is undefined for int. With
    // a = INT_MAX - 10 and b = 50, a is above INT_MAX - 50, so the result is INT_MAX.
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    return a + b;
}

}  // namespace

const char* FailureText(RideFailure failure) {
    switch (failure) {
        case RideFailure::TimeUp: return "Time up";
        case RideFailure::Water: return "You rode into the water";
        case RideFailure::Hurdle: return "You hit a barrier";
        case RideFailure::HitCone: return "You hit a cone";
        case RideFailure::HitWall: return "You hit a wall";
        case RideFailure::HitTraffic: return "You hit the traffic";
        case RideFailure::HitPerson: return "You hit a pedestrian";
        case RideFailure::Speeding: return "Your customer was fined for speeding";
        case RideFailure::RedLight: return "You ran a red light";
        // None leaves the switch and gets the general line below, so the result is never null.
        case RideFailure::None: break;
    }
    return "The ride is over.";
}

GamePlayScript* RideGoal::Ride() const { return GamePlayScript::_instance.Get(); }

SpawnHandler* RideGoal::Spawner() const { return SpawnHandler::instance.Get(); }

void RideGoal::ReportMissing(const char* field) {
    // The insert yields false for a name already in the set. StartRunning doesn't clear the set,
    // so a restarted level doesn't log the same field again.
    if (!reported_.insert(field).second) return;
    engine::Log::Error("ride", Object().Name() + ": no " + field + " in the scene data");
}

void RideGoal::StartRunning(int level) {
    level_ = level;
    running_ = true;
    passed_ = false;
    ended_ = false;
    if (objectiveTitle) objectiveTitle->text = LevelName();
    if (progressText) {
        if (engine::Transform* box = progressText->Object().transform.Parent()) box->Object().SetActive(true);
    } else {
        ReportMissing("progressText");
    }
    engine::Log::Info("ride", LevelName() + " started");
}

void RideGoal::SetProgress(const std::string& text) {
    if (progressText) progressText->text = text;
}

void RideGoal::Pass(int extraCoins) {
    // Without this guard a second call would pay the coins and XP twice.
    if (ended_) return;
    ended_ = true;
    passed_ = true;
    running_ = false;
    GamePlayScript* ride = Ride();
    if (ride) {
        ride->StopTimer(false);
        ride->HideGPButtons();
    }
    if (SpawnHandler::_rigidbody) SpawnHandler::_rigidbody->SetKinematic(true);

    // A negative extra counts as zero and can't cut the reward: with a reward of 100, an extra of
    // 30 pays 130 and one of -20 pays 100.
    const int coins = SaturatingAdd(RewardCoins(), std::max(0, extraCoins));
    const int xp = RewardXp();
    if (ride) ride->AddCoins(coins);
    engine::PreferenceStore& prefs = engine::Prefs();
    prefs.SetInt("Total_XP", SaturatingAdd(prefs.GetInt("Total_XP", 0), xp));
    // The head-up counters show the new balance and XP.
    if (ride) {
        ride->ResetCoins();
        ride->ResetXP();
    }

    // The next level opens; a pass of an older one never closes a newer one.
    const int unlocked = prefs.GetInt(UnlockedKey(), 1);
    // With 5 levels, passing level 2 opens 3, which is stored only if the highest so far is 2 or
    // lower. Passing level 5 gives min(6, 5) = 5, so the key never names a level past the last.
    const int opened = std::min(level_ + 1, LevelCount());
    if (opened > unlocked) prefs.SetInt(UnlockedKey(), opened);

    if (completeTitle) completeTitle->text = LevelName() + " " + PassedWord();
    if (completeCoins) completeCoins->text = "+" + std::to_string(coins);
    if (completeXp) completeXp->text = "+" + std::to_string(xp);
    SetActive(nextButton, level_ < LevelCount());
    if (progressText)
        if (engine::Transform* box = progressText->Object().transform.Parent()) box->Object().SetActive(false);
    if (completeScreen) completeScreen->SetActive(true);
    else ReportMissing("completeScreen");
    engine::Log::Info("ride", LevelName() + " " + PassedWord() + ": " + std::to_string(coins) + " coins, " +
                                  std::to_string(xp) + " XP");
}

void RideGoal::Fail(RideFailure failure) {
    if (ended_) return;
    // Leaves ended_ alone, because setting it here would make Failed skip its log line.
    if (GamePlayScript* ride = Ride()) ride->LevelFailed(failure);
}

void RideGoal::Failed(RideFailure failure) {
    // Tests passed_ and not ended_: a repeated failure still rewrites the texts with the newest
    // reason, though it is logged only the first time.
    if (passed_) return;
    if (!ended_) engine::Log::Info("ride", LevelName() + " failed: " + FailureText(failure));
    ended_ = true;
    running_ = false;
    if (failTitle) failTitle->text = LevelName() + " failed";
    if (failReason) failReason->text = FailureText(failure);
    if (progressText)
        if (engine::Transform* box = progressText->Object().transform.Parent()) box->Object().SetActive(false);
}

void RideGoal::Next() {
    if (level_ >= LevelCount()) return;
    // Stored before the restart, so the new ride can already find the next level selected.
    engine::Prefs().SetInt(SelectedKey(), level_ + 1);
    if (GamePlayScript* ride = Ride()) ride->Restart();
}

void RideGoal::Home() {
    if (GamePlayScript* ride = Ride()) ride->Home();
}

}  // namespace game
