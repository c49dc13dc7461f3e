/*
 * Answers time queries by reading the current runtime's clock afresh on each call, so nothing is
 * cached here and the public calls agree with the detail functions.
 */
#include "engine/core/Clock.h"

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

namespace engine {

double Time::Now() { return Runtime::Current().clock.time; }
float Time::DeltaTime() {
    const Clock& c = Runtime::Current().clock;
    // With the default step, a physics-step call gets 0.02 even in a frame of 0.016 seconds.
    return c.inPhysicsStep ? c.physicsStep : c.deltaTime;
}
float Time::UnscaledDeltaTime() { return Runtime::Current().clock.unscaledDeltaTime; }
double Time::RealTime() { return Runtime::Current().clock.realTime; }
float Time::Scale() { return Runtime::Current().clock.timeScale; }
void Time::SetScale(float scale) {
    // Zero passes and stops game time; NaN fails the comparison and aborts as well.
    ENGINE_ASSERT(scale >= 0.0f, "the time scale cannot be negative");
    Runtime::Current().clock.timeScale = scale;
}
float Time::PhysicsStep() { return Runtime::Current().clock.physicsStep; }
std::uint64_t Time::FrameCount() { return Runtime::Current().clock.frameCount; }

namespace detail {
double GameNow() { return Runtime::Current().clock.time; }
double RealNow() { return Runtime::Current().clock.realTime; }
std::uint64_t FrameNow() { return Runtime::Current().clock.frameCount; }
std::uint64_t PhysicsStepsNow() { return Runtime::Current().clock.physicsSteps; }
}  // namespace detail

// Awaiting a routine that has already ended continues at once, without suspending.
bool WaitRoutine::await_ready() const { return !Runtime::Current().scheduler.IsRunning(routine); }

}  // namespace engine
