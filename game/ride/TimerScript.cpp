/*
 * Counts timeVal down each frame while not stopped and reports the ride as failed when it reaches
 * zero. The once flag keeps that report from repeating every frame; starting or stopping the timer
 * clears it.
 */
#include "game/ride/TimerScript.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ride/GamePlayScript.h"

namespace game {

void TimerScript::SetPanelActive(bool active) {
    if (!timeText) return;
    if (engine::Transform* panel = timeText->Object().transform.Parent()) panel->Object().SetActive(active);
}

void TimerScript::StartTimer(float time) {
    // Set before the call, which writes timeVal to the panel.
    timeVal = time;
    StartTimer();
}

void TimerScript::StartTimer() {
    stop = false;
    once = false;
    // The panel never shows what it read before (an old count, or nothing yet).
    if (timeText) timeText->text = ToMinuteSeconds(timeVal);
    SetPanelActive(true);
}

// timeVal is kept, so StartTimer() without a time carries on from here.
void TimerScript::StopTimer(bool showTimer) {
    stop = true;
    once = false;
    if (!showTimer) SetPanelActive(false);
}

// Also stores the parts in minutes and seconds: 125.8 becomes 125, then 2 and 5, shown as "2 :
// 05".
std::string TimerScript::ToMinuteSeconds(float time) {
    const int whole = static_cast<int>(time);
    minutes = whole / 60;
    seconds = whole % 60;
    return std::to_string(minutes) + (seconds > 9 ? " : " : " : 0") + std::to_string(seconds);
}

void TimerScript::Update() {
    if (!stop) {
        timeVal -= engine::Time::DeltaTime();
        if (timeText) timeText->text = ToMinuteSeconds(timeVal);
    }
    if (timeVal <= 0.0f && !once) {
        if (GamePlayScript::_instance) GamePlayScript::_instance->LevelFailed(RideFailure::TimeUp);
        StopTimer(false);
        // Must come after StopTimer, which clears the flag; otherwise the failure would be
        // reported again next frame.
        once = true;
    }
}

}  // namespace game
