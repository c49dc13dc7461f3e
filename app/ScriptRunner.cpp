/*
 * Plays script lines as commands against a running engine and reduces the result to an exit code.
 * Each line is split into words, the first word picks the handler, and the Outcome it returns
 * decides whether the loop goes on, ends with 0, or prints a message with the line's number and
 * ends with 1 or 2. Commands that let game time pass do so through Frames, which steps the pilots
 * before each runtime frame, so an autopilot switched on by one line also rides through later
 * waits. Handlers fill the shared message string for Unmet and Malformed, the outcomes that print
 * it.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "app/Autopilot.h"
#include "app/MenuPilot.h"
#include "app/ScriptParsing.h"
#include "app/ScriptText.h"
#include "app/TreeDump.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ride/GamePlayScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GameConstants.h"

namespace app {

using namespace script;

ScriptRunner::ScriptRunner(engine::Runtime& runtime, float frameLength, std::ostream& out, std::ostream& err)
    : runtime_(runtime), frameLength_(frameLength), out_(out), err_(err) {}

// Defined here because the header only forward-declares both pilot classes, and unique_ptr needs
// their full types to delete them. The runtime is held by reference and must still be alive, since
// the pilot is released before it is destroyed.
ScriptRunner::~ScriptRunner() {
    if (pilot_) pilot_->Release();
}

int ScriptRunner::RunFile(const std::filesystem::path& file) {
    // A folder, a FIFO or a device is refused at once: none is a script, and a FIFO or
    // /dev/zero would otherwise hold the run or fill the memory.
    const engine::FileRead read = engine::ReadBoundedFile(file, kMaxScriptBytes, engine::FileLinks::Follow);
    if (!read.Good()) {
        err_ << "pedicab: cannot read the script " << file << ": " << read.reason << "\n";
        return 2;
    }
    return Run(SplitScriptText(read.bytes), file.string());
}

int ScriptRunner::Run(const std::vector<std::string>& lines, std::string_view scriptName) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string where = std::string(scriptName) + ":" + std::to_string(n + 1) + ": ";
        std::optional<std::vector<std::string>> words = SplitScriptLine(lines[n]);
        if (!words) {
            err_ << where << "unclosed quote in: " << lines[n] << "\n";
            return 2;
        }
        // Blank and comment-only lines give no words. Skipping them here is also what lets Execute
        // read w[0] without a check.
        if (words->empty()) continue;
        std::string message;
        switch (Execute(*words, message)) {
            case Outcome::Next:
                // Asked to end meanwhile (a signal, the window closed): the rest is not played.
                if (runtime_.QuitRequested()) return 0;
                break;
            case Outcome::Quit: return 0;
            case Outcome::Unmet:
                err_ << where << lines[n] << ": " << message << "\n";
                return 1;
            case Outcome::Malformed:
                err_ << where << message << "\n";
                return 2;
        }
    }
    return 0;
}

void ScriptRunner::Frames(int count) {
    // The quit request is looked at before each frame, so one made during the third of 100 frames
    // stops the rest. Nothing is returned about it; callers that care ask QuitRequested
    // themselves. A count of 0 runs nothing.
    for (int i = 0; i < count && !runtime_.QuitRequested(); ++i) {
        // Pilot creates and resets both pilots together, so testing this one is enough before
        // using menuPilot_ below.
        if (pilot_) {
            // The autopilot rides while there is a ride and taps through the menus otherwise.
            if (game::GamePlayScript::_instance) pilot_->Step(frameLength_);
            else menuPilot_->Step(frameLength_);
        }
        runtime_.Frame(frameLength_);
    }
}

// Several matches fail just as none does, so that a script doesn't act on an arbitrary one of
// them. The message is written only on failure.
engine::SceneObject* ScriptRunner::Single(const std::string& path, std::string& message) const {
    std::vector<engine::SceneObject*> matches = runtime_.FindByPath(path, true);
    if (matches.size() == 1) return matches.front();
    message = matches.empty() ? "no object " + Quote(path) : std::to_string(matches.size()) + " objects match " + Quote(path);
    return nullptr;
}

ScriptRunner::Outcome ScriptRunner::Place(const std::vector<std::string>& w, std::string& message) {
    double x = 0, y = 0, z = 0, yaw = 0;
    // Six words mean that a yaw was given: in "place Taxi 1 2 3 90" it is w[5]. Five words end at
    // Z.
    const bool withYaw = w.size() == 6;
    if ((w.size() != 5 && !withYaw) || !ParseDouble(w[2], x) || !ParseDouble(w[3], y) || !ParseDouble(w[4], z) ||
        (withYaw && !ParseDouble(w[5], yaw))) {
        message = "usage: place PATH X Y Z [YAW]";
        return Outcome::Malformed;
    }
    engine::SceneObject* o = Single(w[1], message);
    if (!o) return Outcome::Unmet;
    const engine::Vec3 at(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // A given yaw replaces the whole rotation, so pitch and roll become 0; without one the object
    // keeps the way it faces.
    const engine::Quat turn = withYaw ? engine::EulerDegrees(0.0f, static_cast<float>(yaw), 0.0f) : o->transform.Rotation();
    o->transform.SetPosition(at);
    o->transform.SetRotation(turn);
    // A body goes with its object, standing still where it lands.
    if (auto* body = o->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(at);
        body->SetRotation(turn);
        // A body that was moving would otherwise carry its old speed away from the new place.
        // Kinematic bodies are left out of this.
        if (!body->IsKinematic()) {
            body->SetVelocity(engine::Vec3(0.0f));
            body->SetAngularVelocity(engine::Vec3(0.0f));
        }
    }
    return Outcome::Next;
}

// Handles two forms: switching the pilots on or off, and riding until a number of deliveries is
// reached. "on" while already on keeps the current pilots, whereas "off" and then "on" builds new
// ones.
ScriptRunner::Outcome ScriptRunner::Pilot(const std::vector<std::string>& w, std::string& message) {
    const char* usage = "usage: autopilot on|off|deliveries N [timeout SECONDS]";
    if (w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        if (w[1] == "off") {
            if (pilot_) pilot_->Release();
            pilot_.reset();
            menuPilot_.reset();
        } else if (!pilot_) {
            pilot_ = std::make_unique<Autopilot>(runtime_, out_);
            menuPilot_ = std::make_unique<MenuPilot>(runtime_, out_, PilotMode{});
        }
        return Outcome::Next;
    }
    int n = 0;
    double timeout = 2400.0;
    const bool timed = w.size() == 5 && w[3] == "timeout";
    // Only three or five words pass. The size test comes first because it guards w[1] and w[2],
    // and `timed` guards w[4]; "autopilot deliveries 3 timeout" has four words and gets the usage
    // text.
    if (w.size() < 3 || w[1] != "deliveries" || !ParseInt(w[2], n) || n < 1 || (w.size() != 3 && !timed) ||
        (timed && (!ParseDouble(w[4], timeout) || timeout <= 0.0 || timeout > kLongestWait))) {
        message = usage;
        return Outcome::Malformed;
    }
    // Counted as a mistake in the script, so the run ends with 2 and not with the 1 of an unmet
    // expectation.
    if (!pilot_) {
        message = "the autopilot is off: \"autopilot on\" first";
        return Outcome::Malformed;
    }
    // The limit is counted in frames of game time, not by the wall clock: at 1/60 s a frame, the
    // default 2400 s makes 144000 frames. A frame length of zero would break this division, here
    // and in the waits.
    const int frames = static_cast<int>(std::lround(timeout / frameLength_));
    // Frames are run one at a time so that the count is looked at after each. It is the pilot's
    // own total, with no starting value subtracted: once "deliveries 2" is met, "deliveries 3"
    // waits for one more.
    for (int i = 0; i < frames && pilot_->Deliveries() < n && !runtime_.QuitRequested(); ++i) Frames(1);
    // Asked before the count, so a quit request ends the script even if the last delivery came in
    // the same frame.
    if (runtime_.QuitRequested()) return Outcome::Quit;
    if (pilot_->Deliveries() >= n) return Outcome::Next;
    message = "only " + std::to_string(pilot_->Deliveries()) + " of " + std::to_string(n) + " deliveries in " +
              std::to_string(static_cast<int>(timeout)) + " s";
    return Outcome::Unmet;
}

// Rebuilds the words as an "expect" command and puts it to Expect again after every frame until it
// is met, found malformed, or out of time.
ScriptRunner::Outcome ScriptRunner::WaitUntil(const std::vector<std::string>& w, std::string& message) {
    // wait until <an expectation, without "expect"> [timeout SECONDS]
    double timeout = 60.0;
    std::vector<std::string> expectation{"expect"};
    std::size_t end = w.size();
    // Four words at least put "timeout" at w[2] or later, so after the two words are cut `end` is
    // never below 2 and the range copied from w.begin() + 2 stays valid.
    if (w.size() >= 4 && w[w.size() - 2] == "timeout") {
        if (!ParseDouble(w.back(), timeout) || timeout <= 0.0 || timeout > kLongestWait) {
            message = "usage: wait until EXPECTATION [timeout SECONDS], SECONDS above 0 and at most " +
                      std::to_string(static_cast<int>(kLongestWait));
            return Outcome::Malformed;
        }
        end -= 2;
    }
    // "wait until A B timeout 5" has six words; `end` drops to 4 and the expectation becomes
    // "expect A B".
    expectation.insert(expectation.end(), w.begin() + 2, w.begin() + static_cast<std::ptrdiff_t>(end));
    const int frames = static_cast<int>(std::lround(timeout / frameLength_));
    // The check comes before the first frame, so something already true costs no game time. A 60 s
    // limit at 1/60 s a frame runs at most 3600 frames with 3601 checks.
    for (int i = 0;; ++i) {
        message.clear();
        const Outcome o = Expect(expectation, message);
        // A malformed expectation also returns here at once, since more frames would not mend it.
        // Only Unmet keeps waiting, and the message of the last try is kept for the timeout
        // report.
        if (o != Outcome::Unmet) return o;
        if (i >= frames) break;
        Frames(1);
        if (runtime_.QuitRequested()) return Outcome::Quit;
    }
    message = "still unmet after " + std::to_string(static_cast<int>(timeout)) + " s: " + message;
    return Outcome::Unmet;
}

// Expects at least one word. The order of the tests matters: "wait until" is tried before plain
// "wait", and "set mode" before the "set" that accepts only "pref".
ScriptRunner::Outcome ScriptRunner::Execute(const std::vector<std::string>& w, std::string& message) {
    const std::string& command = w[0];
    auto malformed = [&](std::string usage) {
        message = "usage: " + std::move(usage);
        return Outcome::Malformed;
    };
    if (command == "wait" && w.size() >= 3 && w[1] == "until") return WaitUntil(w, message);
    if (command == "wait") {
        double seconds = 0;
        if (w.size() != 2 || !ParseDouble(w[1], seconds) || seconds < 0 || seconds > kLongestWait)
            return malformed("wait SECONDS, from 0 to " + std::to_string(static_cast<int>(kLongestWait)));
        // Rounds to the nearest frame: at 1/60 s a frame, 0.01 s is 0.6 of a frame and runs one,
        // while 0.005 s is 0.3 and runs none.
        Frames(static_cast<int>(std::lround(seconds / frameLength_)));
        return runtime_.QuitRequested() ? Outcome::Quit : Outcome::Next;
    }
    if (command == "frames") {
        int n = 0;
        // Bounded like a wait: a day of game time.
        const int most = static_cast<int>(kLongestWait / frameLength_);
        if (w.size() != 2 || !ParseInt(w[1], n) || n < 0 || n > most)
            return malformed("frames N, from 0 to " + std::to_string(most));
        Frames(n);
        return runtime_.QuitRequested() ? Outcome::Quit : Outcome::Next;
    }
    if (command == "click") {
        if (w.size() != 2) return malformed("click PATH-OR-LABEL");
        return Click(w[1], message);
    }
    if (command == "key") {
        if (w.size() != 3 || (w[1] != "down" && w[1] != "up" && w[1] != "tap")) return malformed("key down|up|tap NAME");
        // "tap" passes both tests, so its press and release happen with no frame in between.
        // "down" sends no release; a later "up" line has to.
        if (w[1] != "up") runtime_.input.PressKey(w[2]);
        if (w[1] != "down") runtime_.input.ReleaseKey(w[2]);
        return Outcome::Next;
    }
    if (command == "axis") {
        double v = 0;
        if (w.size() != 3 || !ParseDouble(w[2], v)) return malformed("axis NAME VALUE");
        runtime_.input.SetVirtualAxis(w[1], static_cast<float>(v));
        return Outcome::Next;
    }
    if (command == "pointer") {
        double x = 0, y = 0;
        if (w.size() != 4 || !ParseDouble(w[2], x) || !ParseDouble(w[3], y) ||
            (w[1] != "down" && w[1] != "drag" && w[1] != "up"))
            return malformed("pointer down|drag|up X Y");
        const engine::Vec2 p(static_cast<float>(x), static_cast<float>(y));
        // All three actions use pointer 0, so a down, drags and an up on separate lines, with
        // waits between them, make up one gesture.
        if (w[1] == "down") runtime_.input.PointerDown(0, p);
        else if (w[1] == "drag") runtime_.input.PointerMove(0, p);
        else runtime_.input.PointerUp(0, p);
        return Outcome::Next;
    }
    if (command == "expect") return Expect(w, message);
    if (command == "place") return Place(w, message);
    if (command == "autopilot") return Pilot(w, message);
    if (command == "set" && w.size() >= 2 && w[1] == "mode") return SetMode(w, message);
    if (command == "set") {
        if (w.size() != 5 || w[1] != "pref") return malformed("set pref KEY int|float|text VALUE");
        engine::PreferenceStore& prefs = runtime_.Prefs();
        if (w[3] == "int") {
            int v = 0;
            if (!ParseInt(w[4], v)) return malformed("set pref KEY int WHOLE-NUMBER");
            prefs.SetInt(w[2], v);
        } else if (w[3] == "float") {
            double v = 0;
            if (!ParseDouble(w[4], v)) return malformed("set pref KEY float NUMBER");
            prefs.SetFloat(w[2], static_cast<float>(v));
        } else if (w[3] == "text") {
            prefs.SetString(w[2], w[4]);
        } else {
            return malformed("set pref KEY int|float|text VALUE");
        }
        return Outcome::Next;
    }
    if (command == "load") {
        if (w.size() != 2) return malformed("load NAME");
        // Checked before loading so that a misspelt name ends the run with 2 and leaves the
        // current scenes alone.
        if (!runtime_.scenes.FindDesc(w[1])) {
            message = "unknown scene " + Quote(w[1]);
            return Outcome::Malformed;
        }
        runtime_.scenes.Load(w[1]);
        // The next line then finds the world one frame after the load. If a quit is requested
        // during this frame, Run notices it when it gets Next.
        Frames(1);
        return Outcome::Next;
    }
    if (command == "screenshot") {
        if (w.size() != 2) return malformed("screenshot FILE");
        // Without a callback the command still succeeds, so one script can be played with and
        // without a renderer. Only a callback that returns false ends the run, as Unmet.
        if (!screenshot) {
            out_ << "screenshot " << w[1] << ": no renderer in this run, no file written\n";
        } else if (!screenshot(w[1])) {
            message = "could not write the screenshot " + Quote(w[1]);
            return Outcome::Unmet;
        }
        return Outcome::Next;
    }
    if (command == "dump") {
        if (w.size() != 2 || (w[1] != "tree" && w[1] != "prefs")) return malformed("dump tree|prefs");
        if (w[1] == "tree") DumpTree(runtime_, out_);
        else DumpPrefs(runtime_.Prefs(), out_);
        return Outcome::Next;
    }
    if (command == "quit") {
        // Recorded on the runtime as well as returned, so that whoever asks QuitRequested after
        // the script sees it too.
        runtime_.RequestQuit();
        return Outcome::Quit;
    }
    message = "unknown command " + Quote(command);
    return Outcome::Malformed;
}

// The mode number and the stored preference use different scales: free is mode 1 with "Mode" 0,
// career is mode 3 with "Mode" 1. Mission (4) and test (2) store their level under their own key
// and leave "Mode" as it was.
ScriptRunner::Outcome ScriptRunner::SetMode(const std::vector<std::string>& w, std::string& message) {
    // What the menu's ride buttons record before the ride loads.
    const char* usage = "usage: set mode free|career|mission N|test N";
    engine::PreferenceStore& prefs = runtime_.Prefs();
    if (w.size() == 3 && (w[2] == "free" || w[2] == "career")) {
        const bool career = w[2] == "career";
        game::GameConstants::currentMode = career ? 3 : 1;
        prefs.SetInt("Mode", career ? 1 : 0);
        return Outcome::Next;
    }
    int level = 0;
    if (w.size() == 4 && (w[2] == "mission" || w[2] == "test") && ParseInt(w[3], level)) {
        const bool mission = w[2] == "mission";
        game::GameConstants::currentMode = mission ? 4 : 2;
        prefs.SetInt(mission ? "SelectedMission" : "SelectedDrivingTest", level);
        return Outcome::Next;
    }
    message = usage;
    return Outcome::Malformed;
}


// Finds the one button that fits the target by path or by label and clicks it through the UI
// system. None or several is Unmet, so a script can't press the wrong one unnoticed.
ScriptRunner::Outcome ScriptRunner::Click(const std::string& target, std::string& message) {
    engine::UiSystem& ui = runtime_.System<engine::UiSystem>();
    std::vector<engine::Button*> matches;
    for (engine::Button* b : runtime_.FindObjectsOfType<engine::Button>()) {
        // Dropped before counting, so a disabled button with the same label doesn't make the
        // target ambiguous.
        if (!ui.EffectivelyInteractable(*b)) continue;
        const std::string path = b->Object().Path();
        // A partial path must start at a whole name: "Play" fits "Menu/Play", where the character
        // before it is '/', but "play" does not fit "Menu/Replay". The size test keeps the
        // subtractions from wrapping below zero.
        const bool pathMatch = path == target || (path.size() > target.size() &&
                                                  path.compare(path.size() - target.size(), target.size(), target) == 0 &&
                                                  path[path.size() - target.size() - 1] == '/');
        // One combined test, so a button that fits by both path and label is counted once.
        if (pathMatch || b->Label() == target) matches.push_back(b);
    }
    if (matches.size() != 1) {
        message = matches.empty() ? "no active, interactable button " + Quote(target)
                                  : std::to_string(matches.size()) + " buttons match " + Quote(target);
        return Outcome::Unmet;
    }
    ui.Click(*matches.front());
    return Outcome::Next;
}

}  // namespace app
