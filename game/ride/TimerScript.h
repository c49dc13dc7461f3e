#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// The delivery's countdown in game time; fails the ride once when it runs out.
// Sits on the same object as GamePlayScript.
class TimerScript : public engine::Behaviour {
public:
    float timeVal = 15.0f;  // seconds of game time left
    bool stop = true;
    engine::Ref<engine::Text> timeText;  // its parent object is the timer panel
    bool once = false;
    engine::ClipRef tickSound;
    int minutes = 0;
    int seconds = 0;

    // Counts down from `time` seconds; the panel shows.
    void StartTimer(float time);
    // Counts on from the time left; the panel shows.
    void StartTimer();
    // Halts the count; the panel hides unless `showTimer`.
    void StopTimer(bool showTimer);
    // "m : ss" for a number of seconds, truncated toward zero.
    std::string ToMinuteSeconds(float time);

    void Update() override;

private:
    void SetPanelActive(bool active);
};

}  // namespace game
