/*
 * Runs a fixed light cycle as a routine begun in Start; each phase sets the lamps and the crossing
 * trigger together, then waits. Entering the volume only writes a log line and leaves the cycle
 * alone.
 */
#include "game/world/SignalScript.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
// An unassigned reference is skipped, so a signal may lack a lamp or a trigger.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void SignalScript::Start() { StartRoutine(Cycle()); }

void SignalScript::Show(bool red, bool yellow, bool green) {
    SetActive(Red, red);
    SetActive(Yellow, yellow);
    SetActive(Green, green);
    SetActive(SignalTrigger, red);
}

engine::Routine SignalScript::Cycle() {
    // Ends with the object's deactivation: the lamps then keep their last state.
    for (;;) {
        // From the start, red covers 0 to 10 s, yellow 10 to 11 s and green 11 to 21 s, when red
        // returns.
        Show(true, false, false);
        co_await engine::WaitSeconds(kRedSeconds);
        Show(false, true, false);
        co_await engine::WaitSeconds(kYellowSeconds);
        Show(false, false, true);
        co_await engine::WaitSeconds(kGreenSeconds);
    }
}

void SignalScript::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) engine::Log::Info("signal", "Crosses Signal");
}

}  // namespace game
