/*
 * Starts routines that throw after their first wait and checks that the engine turns each failure
 * into one error line while frames go on. The fixture drives the frames, and the results are read
 * from counters on the behaviours and from the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using namespace engine;

class Thrower : public Behaviour {
public:
    int ticks = 0;
    int frames = 0;
    Routine FailsSoon() {
        co_await WaitNextFrame();
        throw std::runtime_error("the customer has no door");
    }
    Routine Inner() {
        co_await WaitNextFrame();
        // An int has no what(), so the log line for this routine has to do without a message text.
        throw 42;
    }
    Routine FailsInside() { co_await Inner(); }
    Routine Ticks() {
        for (;;) {
            co_await WaitNextFrame();
            ++ticks;
        }
    }
    void Update() override { ++frames; }
};

class RoutineErrorTest : public testsupport::RuntimeFixture {};

TEST_F(RoutineErrorTest, AThrowingRoutineEndsWithOneLineAndTheFrameGoesOn) {
    SceneObject& parent = SceneObject::Create("Street");
    auto& host = parent.CreateChild("Cab").AddComponent<Thrower>();
    auto& other = SceneObject::Create("Other").AddComponent<Thrower>();
    Frames(1);
    host.StartRoutine(host.FailsSoon());
    host.StartRoutine(host.Ticks());
    other.StartRoutine(other.FailsInside());
    // The tick routine starts between frames and counts 5 here. The other object's Update also ran
    // in the single frame before, which makes 1 + 5 = 6.
    Frames(5);
    // The other routines and behaviours kept running, frame after frame.
    EXPECT_EQ(host.ticks, 5);
    EXPECT_EQ(other.frames, 6);
    int lines = 0;
    for (const LogLine& line : Log::Snapshot()) {
        if (line.category != "routine") continue;
        ++lines;
        EXPECT_EQ(line.level, LogLevel::Error);
    }
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(Log::Contains("a routine of Street/Cab's (anonymous namespace)::Thrower ended on an error: the customer has no door"));
    EXPECT_TRUE(Log::Contains("a routine of Other's (anonymous namespace)::Thrower ended on an error: an exception that is not"));
}

}  // namespace
