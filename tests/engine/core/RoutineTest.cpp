/*
 * Drives routines and delayed calls frame by frame and checks when they resume, when they freeze
 * and what ends them. Host's routines wait on one kind of awaitable and leave a trace in its log
 * or step counter; the tests start them, advance the clock through the fixture and compare the
 * trace. Game time, and with it the delayed calls, follows the time scale. Routines end when their
 * object is deactivated, while delayed calls survive that and end with the object's destruction or
 * a cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {
public:
    std::vector<std::string> log;
    int steps = 0;
    bool noteLateUpdate = false;

    Routine AfterSeconds(float s) {
        co_await WaitSeconds(s);
        log.push_back("seconds");
    }
    Routine AfterRealSeconds(float s) {
        co_await WaitRealSeconds(s);
        log.push_back("real");
    }
    Routine Ticker() {
        for (;;) {
            co_await WaitNextFrame();
            ++steps;
        }
    }
    Routine EndOfFrameThenLate() {
        co_await WaitEndOfFrame();
        log.push_back("end-of-frame");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await WaitSeconds(0.5f);
        log.push_back("inner-end");
    }
    Routine Outer() {
        log.push_back("outer-start");
        co_await Inner();
        log.push_back("outer-end");
    }
    Routine PhysicsCounter() {
        for (;;) {
            co_await WaitPhysicsStep();
            ++steps;
        }
    }
    Routine DeactivatesItself() {
        co_await WaitNextFrame();
        // Deactivation ends the routine at its next wait, not in the middle of this call, so the
        // line after it still runs and the one after the wait does not.
        Object().SetActive(false);
        log.push_back("after-deactivate");
        co_await WaitNextFrame();
        log.push_back("never");
    }
    Routine WaitsFor(RoutineHandle other) {
        co_await WaitRoutine(other);
        log.push_back("other-done");
    }
    Routine WaitsForLoad(std::shared_ptr<AsyncOperation> op) {
        co_await WaitAsync(op);
        log.push_back("loaded");
    }
    Routine ReusedWait() {
        WaitSeconds second(1.0f);
        for (int i = 0; i < 3; ++i) {
            co_await second;
            log.push_back("tick");
        }
    }
    void LateUpdate() override {
        if (noteLateUpdate) log.push_back("late");
    }
};

class RoutineTest : public testsupport::RuntimeFixture {
protected:
    Host& MakeHost() { return SceneObject::Create("host").AddComponent<Host>(); }
    // Runs frames of dt until the entry stands in the log and returns how many it took, counting
    // from 1, or -1 once the limit is used up. An entry that was there before the call gives 1.
    int FramesUntil(Host& h, const std::string& entry, float dt, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            Rt().Frame(dt);
            for (const auto& e : h.log)
                if (e == entry) return i;
        }
        return -1;
    }
};

TEST_F(RoutineTest, SecondsAreGameTimeAndScaleWithTheTimeScale) {
    struct Case {
        float scale;
        int framesForOneSecond;  // at 0.1 s frames
    };
    // Each frame adds 0.1 times the scale in game time: at 0.4 that is 0.04, so one second takes
    // 25 frames.
    for (Case c : {Case{1.0f, 10}, Case{0.5f, 20}, Case{0.4f, 25}, Case{2.0f, 5}}) {
        SCOPED_TRACE(c.scale);
        // A new host per case starts with an empty log; an old "seconds" entry would end the count
        // after one frame.
        Host& h = MakeHost();
        Time::SetScale(c.scale);
        h.StartRoutine(h.AfterSeconds(1.0f));
        EXPECT_EQ(FramesUntil(h, "seconds", 0.1f), c.framesForOneSecond);
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsButNotRealOnes) {
    Host& h = MakeHost();
    h.StartRoutine(h.AfterSeconds(0.5f));
    h.StartRoutine(h.AfterRealSeconds(0.5f));
    Time::SetScale(0.0f);
    RunSeconds(5.0f, 0.1f);
    EXPECT_EQ(h.log, std::vector<std::string>{"real"});
    Time::SetScale(1.0f);
    RunSeconds(0.5f, 0.1f);
    EXPECT_EQ(h.log, (std::vector<std::string>{"real", "seconds"}));
}

TEST_F(RoutineTest, RoutinesStopOnDeactivationButNotOnDisable) {
    Host& h = MakeHost();
    h.StartRoutine(h.Ticker());
    Frames(3);
    EXPECT_EQ(h.steps, 3);
    h.SetEnabled(false);
    Frames(3);
    EXPECT_EQ(h.steps, 6) << "disabling the behaviour keeps its routines";
    h.Object().SetActive(false);
    Frames(3);
    // Activating the object again does not bring its routines back, so steps stays at 3 + 3 = 6.
    h.Object().SetActive(true);
    Frames(3);
    EXPECT_EQ(h.steps, 6) << "deactivating the object ends them";
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectRunsToItsNextWaitOnly) {
    Host& h = MakeHost();
    h.StartRoutine(h.DeactivatesItself());
    Frames(5);
    EXPECT_EQ(h.log, std::vector<std::string>{"after-deactivate"});
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    Host& h = MakeHost();
    h.Object().SetActive(false);
    EXPECT_FALSE(h.StartRoutine(h.Ticker()));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndInsideTheOuterOne) {
    Host& h = MakeHost();
    h.StartRoutine(h.Outer());
    // StartRoutine runs the body at once up to its first wait, through the nested call too, so
    // both entries are there before any frame.
    EXPECT_EQ(h.log, (std::vector<std::string>{"outer-start", "inner-start"}));
    RunSeconds(0.6f, 0.1f);
    EXPECT_EQ(h.log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, WaitingForAnotherRoutineAndStoppingIt) {
    Host& h = MakeHost();
    RoutineHandle ticker = h.StartRoutine(h.Ticker());
    h.StartRoutine(h.WaitsFor(ticker));
    Frames(3);
    EXPECT_TRUE(h.log.empty());
    EXPECT_TRUE(h.IsRunning(ticker));
    // A stopped routine counts as finished for whoever waits on it; otherwise the waiter would
    // hang, since this ticker never returns by itself.
    h.StopRoutine(ticker);
    EXPECT_FALSE(h.IsRunning(ticker));
    Frames(1);
    EXPECT_EQ(h.log, std::vector<std::string>{"other-done"});
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdate) {
    Host& h = MakeHost();
    h.noteLateUpdate = true;
    h.StartRoutine(h.EndOfFrameThenLate());
    Frames(1);
    EXPECT_EQ(h.log, (std::vector<std::string>{"late", "end-of-frame"}));
}

TEST_F(RoutineTest, PhysicsStepWaitsFollowTheFixedStep) {
    Host& h = MakeHost();
    h.StartRoutine(h.PhysicsCounter());
    // Fifty steps in one second mean a fixed step of 0.02 s, while the frames last 1/60 s, so some
    // frames run no step.
    RunSeconds(1.0f, 1.0f / 60.0f);
    EXPECT_EQ(h.steps, 50);
    EXPECT_EQ(Rt().clock.physicsSteps, 50u);
}

TEST_F(RoutineTest, AReusedWaitObjectWaitsAfreshEachTime) {
    Host& h = MakeHost();
    h.StartRoutine(h.ReusedWait());
    // The waits end near 1 s and 2 s, so 2.05 s leaves a frame of slack for rounding; the third
    // falls in the next second.
    RunSeconds(2.05f, 0.05f);
    EXPECT_EQ(h.log.size(), 2u);
    RunSeconds(1.0f, 0.05f);
    EXPECT_EQ(h.log.size(), 3u);
}

TEST_F(RoutineTest, WaitsOnAnAsynchronousOperation) {
    Host& h = MakeHost();
    auto op = std::make_shared<AsyncOperation>();
    h.StartRoutine(h.WaitsForLoad(op));
    Frames(5);
    EXPECT_TRUE(h.log.empty());
    op->Finish();
    Frames(1);
    EXPECT_EQ(h.log, std::vector<std::string>{"loaded"});
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutines) {
    Host& h = MakeHost();
    h.StartRoutine(h.Ticker());
    SceneObject::Destroy(h.Object());
    Frames(3);
    EXPECT_EQ(Rt().scheduler.RunningCount(), 0u);
}

class DelayedCallTest : public RoutineTest {};

TEST_F(DelayedCallTest, SurviveDeactivationAndDisableButEndWithDestruction) {
    Host& h = MakeHost();
    int calls = 0;
    h.InvokeRepeating([&] { ++calls; }, 0.5f, 0.5f, "count");
    h.SetEnabled(false);
    h.Object().SetActive(false);
    // With a first delay of 0.5 s and a gap of 0.5 s, calls fall at 0.5, 1.0, 1.5 and 2.0 s, which
    // makes four.
    RunSeconds(2.0f, 0.1f);
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(h.IsInvoking("count"));
    SceneObject::Destroy(h.Object());
    RunSeconds(2.0f, 0.1f);
    EXPECT_EQ(calls, 4);
}

TEST_F(DelayedCallTest, OneShotRunsOnceAfterItsDelayAndFreezesAtScaleZero) {
    Host& h = MakeHost();
    int calls = 0;
    h.Invoke([&] { ++calls; }, 1.0f);
    RunSeconds(0.9f, 0.1f);
    EXPECT_EQ(calls, 0);
    Time::SetScale(0.0f);
    RunSeconds(3.0f, 0.1f);
    EXPECT_EQ(calls, 0);
    Time::SetScale(1.0f);
    RunSeconds(0.2f, 0.1f);
    EXPECT_EQ(calls, 1);
    RunSeconds(3.0f, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsInvoking());
}

TEST_F(DelayedCallTest, CancelByNameHandleOrAll) {
    Host& h = MakeHost();
    int a = 0, b = 0, c = 0;
    h.Invoke([&] { ++a; }, 0.5f, "a");
    DelayedCallHandle hb = h.Invoke([&] { ++b; }, 0.5f, "b");
    h.Invoke([&] { ++c; }, 0.5f, "c");
    h.CancelInvoke("a");
    h.CancelInvoke(hb);
    RunSeconds(1.0f, 0.1f);
    EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(0, 0, 1));
    h.InvokeRepeating([&] { ++a; }, 0.1f, 0.1f);
    // Without an argument it also reaches a call that was given no name.
    h.CancelInvoke();
    RunSeconds(1.0f, 0.1f);
    EXPECT_EQ(a, 0);
}

TEST_F(DelayedCallTest, ACallMayCancelAnotherDueInTheSameFrame) {
    Host& h = MakeHost();
    int second = 0;
    // Both calls fall due together, and the one made first has to run first: were the order
    // reversed, the second would count before it could be cancelled.
    h.Invoke([&] { h.CancelInvoke("second"); }, 0.5f, "first");
    h.Invoke([&] { ++second; }, 0.5f, "second");
    RunSeconds(1.0f, 0.1f);
    EXPECT_EQ(second, 0);
}

}  // namespace
