/*
 * Takes the starting angles once, then advances its own yaw and writes all three angles back each
 * frame.
 */
#include "game/cameras/Rotate.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace game {

void Rotate::Start() { angle = Object().transform.EulerAngles(); }

void Rotate::Update() {
    angle.y += kDegreesPerSecond * engine::Time::DeltaTime();
    Object().transform.SetEulerAngles(angle);
}

}  // namespace game
