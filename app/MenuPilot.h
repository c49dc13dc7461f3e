#pragma once

#include <iosfwd>
#include <string>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace app {

// The way a run of the autopilot rides: free, career, or one mission or driving test.
struct PilotMode {
    enum class Kind { Free, Career, Mission, Test };
    Kind kind = Kind::Career;
    int level = 1;  // missions and tests, from 1
};

// Goes from the start scene into a ride as a player would, by tapping what is on screen:
// accepts the policy, claims the day's reward, buys the mode when the coins allow, picks
// the taxi and the day city (or a mission or test level) and starts. It reads only what a
// player sees and taps at the middle of each button, so a covered button cannot be hit.
class MenuPilot {
public:
    MenuPilot(engine::Runtime& runtime, std::ostream& out, PilotMode mode);
    // Looks at the screen and taps at most one button; call once before each frame of `dt` seconds.
    void Step(float dt);
    // The ride was asked for (the last tap started loading it).
    bool RideRequested() const { return rideRequested_; }
    // The way it rides now: career turns into free ride when career cannot be bought.
    const PilotMode& Mode() const { return mode_; }
    // Nothing left to try: the mode cannot be bought and cannot be played.
    bool Stuck() const { return stuck_; }

private:
    bool Tap(const engine::SceneObject* root, const std::string& label);
    bool Visible(const char* path) const;
    engine::SceneObject* Find(const char* path) const;
    void ModeScreen();
    void Say(const std::string& line);

    engine::Runtime& runtime_;
    std::ostream& out_;
    PilotMode mode_;
    float waitFor_ = 0.0f;  // seconds of real time before the next tap, as a player reads
    bool rideRequested_ = false;
    bool stuck_ = false;
    bool claimed_ = false;
    bool pickedCity_ = false;
};

}  // namespace app
