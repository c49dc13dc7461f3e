/*
 * Stores stunt runs as text, plays their inputs into a runtime and computes the inputs of a simple
 * driver. Reading expands counted lines into one input per frame, and both writers fold equal
 * neighbours back into counts. The driver works from the game's static state, so it needs a loaded
 * level to do more than return neutral inputs. Its steering is rounded before it is returned,
 * which keeps the live run and its text copy on the same numbers.
 */
#include "tests/content/stunt/StuntRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"

namespace stunt_run {

// Returns on the first problem, with the reason in the error string when the caller passed one.
// Frames read before a bad line are dropped with the local recording.
std::optional<Recording> Read(const std::filesystem::path& file, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<Recording> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::ifstream in(file);
    if (!in) return fail("cannot open " + file.string());
    std::string magic;
    int version = 0;
    if (!(in >> magic >> version) || magic != "pedicab-stunt-run") return fail("not a stunt run");
    if (version != kFormatVersion) return fail("format version " + std::to_string(version));
    std::string word;
    Recording run;
    if (!(in >> word >> run.seed) || word != "seed") return fail("no seed");
    long count = 0;
    Input input;
    int nitro = 0;
    while (in >> count >> input.vertical >> input.horizontal >> nitro) {
        // The range check comes before the insert, so a zero, negative or huge count never reaches
        // the vector. The message gives the number of frames expanded so far, not a line number.
        if (count <= 0 || count > 1000000 || std::abs(input.vertical) > 1.0f || std::abs(input.horizontal) > 1.0f)
            return fail("bad line after frame " + std::to_string(run.frames.size()));
        input.nitro = nitro != 0;
        run.frames.insert(run.frames.end(), static_cast<std::size_t>(count), input);
    }
    // The loop ends on any failed read. A word where a number belongs stops it before the end of
    // the file, which is how it is told from a normal finish.
    if (!in.eof()) return fail("bad line after frame " + std::to_string(run.frames.size()));
    return run;
}

// Frames A A B give a line with count 2 and a line with count 1.
bool Write(const std::filesystem::path& file, const Recording& run) {
    std::ofstream out(file);
    out << "pedicab-stunt-run " << kFormatVersion << "\nseed " << run.seed << "\n";
    for (std::size_t i = 0; i < run.frames.size();) {
        std::size_t j = i;
        while (j < run.frames.size() && run.frames[j] == run.frames[i]) ++j;
        // The stream's default six significant digits are enough for values rounded to hundredths,
        // so they read back as the same floats.
        out << (j - i) << ' ' << run.frames[i].vertical << ' ' << run.frames[i].horizontal << ' ' << (run.frames[i].nitro ? 1 : 0)
            << '\n';
        i = j;
    }
    return static_cast<bool>(out);
}

// Writes an input line just when that input changes, then the number of frames to hold it.
bool WriteScript(const std::filesystem::path& file, const Recording& run, int coins) {
    std::ofstream out(file);
    out << "# The recorded stunt run (stunt_level1.run) for the executable: the same inputs, frame by frame.\n";
    Input previous;
    for (std::size_t i = 0; i < run.frames.size();) {
        const Input& in = run.frames[i];
        std::size_t j = i;
        while (j < run.frames.size() && run.frames[j] == in) ++j;
        // The first group writes its axes even when they are zero. The key line has no such case,
        // as the key starts out up.
        if (in.vertical != previous.vertical || i == 0) out << "axis Vertical " << in.vertical << "\n";
        if (in.horizontal != previous.horizontal || i == 0) out << "axis Horizontal " << in.horizontal << "\n";
        if (in.nitro != previous.nitro) out << "key " << (in.nitro ? "down" : "up") << " n\n";
        out << "frames " << (j - i) << "\n";
        previous = in;
        i = j;
    }
    // The six seconds match the tail the replay test runs after the last input.
    out << "axis Vertical 0\naxis Horizontal 0\nwait 6\n";
    out << "expect active CompletePanel\nexpect inactive FailedPanel\nexpect pref Coins == " << coins << "\n";
    return static_cast<bool>(out);
}

// Axes are set on each call, but the key is sent only on a change, so the previous input must be
// the one applied last.
void Apply(engine::Runtime& runtime, const Input& input, const Input& previous) {
    runtime.input.SetVirtualAxis("Vertical", input.vertical);
    runtime.input.SetVirtualAxis("Horizontal", input.horizontal);
    if (input.nitro && !previous.nitro) runtime.input.PressKey("n");
    if (!input.nitro && previous.nitro) runtime.input.ReleaseKey("n");
}

namespace {

// Values the recorded inputs were rounded to, so a recording replays the numbers it wrote.
float Round(float v) {
    // For example 0.354 becomes 0.35, and 1.7 is clamped to 1.
    const float r = std::round(std::clamp(v, -1.0f, 1.0f) * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r;  // no "-0" in the file
}

}  // namespace

Input Autopilot(engine::Runtime& /*runtime*/) {
    using game::VehicleManagerScript;
    Input in;
    engine::SceneObject* car = VehicleManagerScript::SelectedCar.Get();
    engine::Rigidbody* body = VehicleManagerScript::_rigidbody.Get();
    game::GameManagerScript* level = game::GameManagerScript::instance.Get();
    // Neutral before the start, after the finish, and while any of the three objects is gone.
    if (!car || !body || !level || !game::GameManagerScript::GameStart || game::GameManagerScript::GameComplete) return in;
    const engine::Vec3 p = car->transform.Position();
    const float speed = glm::length(body->Velocity());
    const float yaw = engine::DeltaAngle(0.0f, car->transform.EulerAngles().y);
    // The switched-off parking bar is taken as the sign that the passenger is aboard.
    const bool seated = level->ParkingBar && !level->ParkingBar->Object().ActiveSelf();

    // Where to be across the road, and how fast, by the stretch of the track.
    float targetX = 0.0f;
    float targetSpeed = 30.0f;
    constexpr float kBoxZ = 272.0f;
    if (!seated && p.z > 240.0f) {
        targetX = -1.6f;
        // Slows towards the box: at z 262 the target is 6, and from z 272 on it is 0. Further back
        // the cap of 8 holds.
        targetSpeed = std::clamp((kBoxZ - p.z) * 0.6f, 0.0f, 8.0f);
    } else if (seated && p.z < 290.0f) {
        targetX = 0.0f;
        targetSpeed = 6.0f;
    }
    // Pulls towards the target line and against the heading. At x 0 with no yaw and a target of
    // -1.6 this gives -0.56.
    const float steer = (targetX - p.x) * 0.35f - yaw * 0.05f;
    in.horizontal = Round(steer);
    // With a target of 30 it pedals below 30, coasts from 30 to 31.5 and brakes above that. The
    // gap stops it from flipping between pedal and brake.
    in.vertical = speed < targetSpeed ? 1.0f : (speed > targetSpeed + 1.5f ? -1.0f : 0.0f);
    return in;
}

}  // namespace stunt_run
