/*
 * Drives an Animator through the frame loop in fixed steps of 1/64 s and reads the result from one
 * arm joint, whose angle about X shows which state or blend is in force. Small controllers built
 * by the helpers cover playing, cross-fading, transitions on bools and exit times, events,
 * disabling and bad input. State calls take effect at once on the names and times the animator
 * reports, while the joint itself follows on the next frame, which is why most tests run a frame
 * before measuring the arm. Errors are checked by counting lines in the log.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so blend fractions land exactly

Quat RotX(float degrees) { return EulerDegrees(degrees, 0.0f, 0.0f); }

// A state with a single key at time 0 holds one arm angle for its whole length, so during a fade
// the measured angle gives the blend weight directly.
AnimatorState Still(std::string name, float armDegrees, float duration = 1.0f, bool loop = true) {
    return AnimatorState{.name = std::move(name),
                         .duration = duration,
                         .loop = loop,
                         .keys = {{0.0f, Pose{{"Arm", JointPose{RotX(armDegrees)}}}}}};
}

// No default state is named, so play begins in A, the first. B lasts 2 s where the others last 1
// s, which lets a test tell a fade length in seconds from one given as a fraction.
AnimatorController ThreeStills() {
    return AnimatorController{.name = "stills",
                              .states = {Still("A", 0.0f), Still("B", 90.0f, 2.0f), Still("C", -90.0f)}};
}

// Counts over the whole log snapshot, so errors from earlier in the same test are included. Use a
// fragment no other case writes, or clear the log first.
int ErrorLinesContaining(std::string_view fragment) {
    int n = 0;
    for (const LogLine& line : Log::Snapshot())
        if (line.level == LogLevel::Error && Log::Format(line).find(fragment) != std::string::npos) ++n;
    return n;
}

// Builds an animated person with one arm joint and measures that arm.
class AnimatorTest : public testsupport::RuntimeFixture {
protected:
    Animator& Make(AnimatorController controller, AnimatorDesc desc = {}) {
        SceneObject& person = SceneObject::Create("Person");
        // Nested on purpose: joints are found anywhere below the animated object.
        arm = &person.CreateChild("Body").CreateChild("Arm").transform;
        // Replaces whatever controller the passed desc held; its other settings are kept.
        desc.controller = std::make_shared<AnimatorController>(std::move(controller));
        return person.AddComponent<Animator>(std::move(desc));
    }
    // Degrees between the arm's local rotation and a rotation about X.
    float ArmOff(float degrees) const { return Angle(arm->LocalRotation(), RotX(degrees)); }

    // Points to the arm of the person made last. A test that makes two animators can measure only
    // the second one through ArmOff.
    Transform* arm = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndWritesItsPose) {
    AnimatorController c = ThreeStills();
    // The last state of the three, so a start in the first one would fail.
    c.defaultState = "C";
    Make(std::move(c));
    Frames(1, kDt);
    EXPECT_LT(ArmOff(-90.0f), 0.01f);
}

// One way of giving the same half-second fade.
struct FadeCase {
    const char* name;
    bool fixedTime;
    float length;  // seconds, or a fraction of the playing state's duration
};

TEST_F(AnimatorTest, CrossFadeIsHalfWayAtHalfTimeAndEndsInTheTarget) {
    // The playing state B lasts 2 s, so a normalised 0.25 is the same 0.5 s as the fixed form.
    const FadeCase cases[] = {{"fixed time", true, 0.5f}, {"normalised", false, 0.25f}};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = Make(ThreeStills());
        animator.Play("B");
        Frames(1, kDt);
        ASSERT_LT(ArmOff(90.0f), 0.01f);

        if (c.fixedTime) animator.CrossFadeInFixedTime("A", c.length);
        else animator.CrossFade("A", c.length);
        // True straight after the call, before any frame has run.
        EXPECT_TRUE(animator.IsInTransition());
        // Half of the 0.5 s fade from 90 to 0 degrees puts the arm at 45. The state faded from
        // stays the current one until the fade is over.
        Frames(16, kDt);  // 0.25 s
        EXPECT_LT(ArmOff(45.0f), 0.01f);
        EXPECT_EQ(animator.CurrentStateName(), "B");
        EXPECT_EQ(animator.NextStateName(), "A");
        EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-5f);

        // With these 16 the fade has run 32/64 s, exactly its length, so it must end on this very
        // frame and not one later.
        Frames(16, kDt);
        EXPECT_FALSE(animator.IsInTransition());
        EXPECT_EQ(animator.CurrentStateName(), "A");
        EXPECT_LT(ArmOff(0.0f), 0.01f);
        // Removes this case's person, so the next case starts from a new animator.
        SceneObject::DestroyImmediate(animator.Object());
    }
}

TEST_F(AnimatorTest, ACrossFadeCutShortStartsFromThePoseAsItStood) {
    Animator& animator = Make(ThreeStills());
    Frames(1, kDt);
    animator.CrossFadeInFixedTime("B", 0.5f);
    Frames(16, kDt);
    // Half-way from A at 0 to B at 90, and the starting point for the second fade.
    ASSERT_LT(ArmOff(45.0f), 0.01f);

    animator.CrossFadeInFixedTime("C", 1.0f);
    Frames(1, kDt);
    // One frame into a 1 s fade from 45 toward -90 degrees: no jump back to either end.
    EXPECT_LT(ArmOff(45.0f - 135.0f / 64.0f), 0.05f);
    // The state that was blending in becomes the current one when its fade is cut short, although
    // the pose blends from the 45 degrees reached and not from B's 90.
    EXPECT_EQ(animator.CurrentStateName(), "B");
    EXPECT_EQ(animator.NextStateName(), "C");
    // 65 frames in all, one more than the 1 s fade needs.
    Frames(64, kDt);
    EXPECT_EQ(animator.CurrentStateName(), "C");
    EXPECT_LT(ArmOff(-90.0f), 0.01f);
}

TEST_F(AnimatorTest, ACrossFadeIntoTheStateAlreadyBlendingInGoesOnUntouched) {
    Animator& animator = Make(ThreeStills());
    Frames(1, kDt);
    animator.CrossFadeInFixedTime("B", 0.5f);
    Frames(16, kDt);
    animator.CrossFadeInFixedTime("B", 0.5f);
    // Still half-way. A restart would put the progress back to 0, and code asking for the same
    // state every frame would never arrive.
    EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-5f);
}

// Idle and walk swap on one bool with a blend of 0.25 s, or 16 frames. The wave transition has no
// `from`, so it can be taken from any state, and with a blend of 0 it jumps.
AnimatorController Walker() {
    return AnimatorController{
        .name = "walker",
        .states = {Still("idle", 0.0f), Still("walk", 90.0f), Still("wave", -90.0f)},
        .bools = {{"walk", false}, {"wave", false}},
        .transitions = {{.from = "idle", .to = "walk", .conditions = {{"walk", true}}, .blendSeconds = 0.25f},
                        {.from = "walk", .to = "idle", .conditions = {{"walk", false}}, .blendSeconds = 0.25f},
                        {.to = "wave", .conditions = {{"wave", true}}, .blendSeconds = 0.0f},
                        {.from = "wave", .to = "idle", .conditions = {{"wave", false}}, .blendSeconds = 0.0f}},
    };
}

TEST_F(AnimatorTest, ABoolMovesToItsStateWithTheBlendAndBack) {
    Animator& animator = Make(Walker());
    Frames(1, kDt);
    ASSERT_EQ(animator.CurrentStateName(), "idle");

    animator.SetBool("walk", true);
    EXPECT_TRUE(animator.GetBool("walk"));
    // The bool is looked at when the animator next updates. That frame only starts the blend,
    // which is why half-way comes 8 frames after it and not 7.
    Frames(1, kDt);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateName(), "walk");
    Frames(8, kDt);  // 0.125 s of 0.25
    EXPECT_LT(ArmOff(45.0f), 0.01f);
    Frames(8, kDt);
    EXPECT_EQ(animator.CurrentStateName(), "walk");
    EXPECT_LT(ArmOff(90.0f), 0.01f);

    animator.SetBool("walk", false);
    // One frame to start the blend, 16 to run it and a few to spare.
    Frames(20, kDt);
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_LT(ArmOff(0.0f), 0.01f);
}

TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotReenterItsOwnState) {
    Animator& animator = Make(Walker());
    animator.SetBool("wave", true);
    Frames(2, kDt);
    ASSERT_EQ(animator.CurrentStateName(), "wave");
    // The bool is still true on each of these frames, so the transition's condition holds the
    // whole time.
    Frames(30, kDt);
    EXPECT_FALSE(animator.IsInTransition());
    // Still the first entry: its time has run on the whole while.
    EXPECT_NEAR(animator.NormalizedTime(), 31.0f / 64.0f, 1e-4f);
}

// An exit time is a fraction of the state's length, so 1.0 on a state of 0.5 s means 32 frames.
// After 31 the state is still playing and after 33 it has been left, without any bool being set.
TEST_F(AnimatorTest, AnExitTimeTransitionFollowsTheEndOfAState) {
    AnimatorController c{.name = "wave then idle",
                         .states = {Still("Wave", 90.0f, 0.5f, false), Still("idle1", 0.0f)},
                         .transitions = {{.from = "Wave", .to = "idle1", .exitTime = 1.0f, .blendSeconds = 0.0f}}};
    Animator& animator = Make(std::move(c));
    Frames(31, kDt);
    EXPECT_EQ(animator.CurrentStateName(), "Wave");
    Frames(2, kDt);
    EXPECT_EQ(animator.CurrentStateName(), "idle1");
}

TEST_F(AnimatorTest, PlayByNameOrHashJumpsAtOnce) {
    Animator& animator = Make(ThreeStills());
    Frames(1, kDt);
    // The state changes within the call, while the arm is written on the next frame, so the name
    // is checked before that frame and the angle after it.
    animator.Play("C");
    EXPECT_EQ(animator.CurrentStateName(), "C");
    Frames(1, kDt);
    EXPECT_LT(ArmOff(-90.0f), 0.01f);

    // A hash must lead to the same state as the name it was made from.
    animator.Play(Animator::StringToHash("B"));
    EXPECT_EQ(animator.CurrentStateHash(), Animator::StringToHash("B"));
    Frames(1, kDt);
    EXPECT_LT(ArmOff(90.0f), 0.01f);
    EXPECT_FALSE(animator.IsInTransition());
}

TEST_F(AnimatorTest, PlayKeepsTheTimeOfAPlayingStateUnlessGivenOne) {
    Animator& animator = Make(ThreeStills());
    Frames(16, kDt);
    // A is already playing and no time is given, so the call leaves it at 16/64 = 0.25. With a
    // time given, as in the next call, it jumps there.
    animator.Play("A");
    EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-5f);
    animator.Play("A", 0.75f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.75f, 1e-5f);
    // Hash 0 is the current state.
    animator.Play(0, 0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "A");
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f);
}

// A state can fade into itself: B is then both the current and the next state, each with its own
// time, and the new pass starts from 0.
TEST_F(AnimatorTest, CrossFadeToHashZeroReentersTheCurrentState) {
    Animator& animator = Make(ThreeStills());
    animator.Play("B");
    Frames(32, kDt);
    animator.CrossFade(0, 1.0f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateName(), "B");
    EXPECT_EQ(animator.NextNormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, NameHashesAreStableAndDistinct) {
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // The second string is put together at run time, so the hash must come from the characters and
    // not from the address of a literal.
    EXPECT_EQ(Animator::StringToHash("walk"), Animator::StringToHash(std::string("wa") + "lk"));
    EXPECT_NE(Animator::StringToHash("walk"), Animator::StringToHash("Walk"));
    // FNV-1a of "a": fixed, so stored hashes keep working from one build to the next.
    EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("a")), 0xe40c292cu);
}

TEST_F(AnimatorTest, UnknownNamesWriteOneLineAndChangeNothing) {
    Animator& animator = Make(Walker());
    Frames(1, kDt);
    // A call with a name the controller lacks and the part of the log line it should cause. The
    // lambdas capture nothing, so they fit a plain function pointer.
    struct Call {
        const char* name;
        void (*call)(Animator&);
        const char* fragment;
    };
    const Call calls[] = {
        {"play", [](Animator& a) { a.Play("Dance"); }, "no state \"Dance\""},
        {"cross-fade", [](Animator& a) { a.CrossFade("Fly", 0.5f); }, "no state \"Fly\""},
        {"fixed cross-fade", [](Animator& a) { a.CrossFadeInFixedTime("Swim", 0.5f); }, "no state \"Swim\""},
        {"hash", [](Animator& a) { a.Play(Animator::StringToHash("Run")); }, "no state \"#"},
        {"set bool", [](Animator& a) { a.SetBool("run", true); }, "no bool parameter \"run\""},
        {"get bool", [](Animator& a) { EXPECT_FALSE(a.GetBool("jump")); }, "no bool parameter \"jump\""},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        c.call(animator);
        // Repeated on purpose: a call made every frame with a wrong name must not fill the log, so
        // the count below stays at 1.
        c.call(animator);
        // The log is not cleared between cases, so each fragment has to match the line of its own
        // case only.
        EXPECT_EQ(ErrorLinesContaining(c.fragment), 1);
        EXPECT_EQ(animator.CurrentStateName(), "idle");
        EXPECT_FALSE(animator.IsInTransition());
    }
    Frames(1, kDt);
    EXPECT_LT(ArmOff(0.0f), 0.01f);
}

TEST_F(AnimatorTest, KeysInterpolateAndLoop) {
    const Pose down{{"Arm", {RotX(0.0f)}}}, up{{"Arm", {RotX(80.0f)}}};
    struct Case {
        const char* name;
        bool loop;
        int frames;
        float expected;
    };
    // At 64 frames to the second, 32 frames are half of the swing: 40 of 80 degrees. 80 frames are
    // 1.25 passes, so a quarter into the second: 20 degrees. Without looping, 96 frames are 1.5
    // passes and the arm stays on the last key at 80.
    const Case cases[] = {{"between keys", true, 32, 40.0f},
                          {"second loop", true, 80, 20.0f},
                          {"once, held at the end", false, 96, 80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorController controller{
            .name = "swing",
            .states = {{.name = "swing", .duration = 1.0f, .loop = c.loop, .keys = {{0.0f, down}, {1.0f, up}}}}};
        Animator& animator = Make(std::move(controller));
        Frames(c.frames, kDt);
        EXPECT_LT(ArmOff(c.expected), 0.01f);
        // The time is not wrapped or held at 1, even where the pose is: it reads 1.25 in the
        // second loop and 1.5 for the state that has ended.
        EXPECT_NEAR(animator.NormalizedTime(), static_cast<float>(c.frames) / 64.0f, 1e-4f);
        SceneObject::DestroyImmediate(animator.Object());
    }
}

TEST_F(AnimatorTest, AJointLeftOutOfAPoseReturnsToItsRest) {
    AnimatorController c{.name = "rest",
                         .states = {Still("raised", 90.0f), {.name = "empty", .keys = {{0.0f, Pose{}}}}}};
    // Built by hand and not with Make, because the joint has to be turned before the animator is
    // added: the 10 degrees it has then are its rest.
    SceneObject& person = SceneObject::Create("Person");
    Transform& joint = person.CreateChild("Arm").transform;
    joint.SetLocalRotation(RotX(10.0f));
    Animator& animator =
        person.AddComponent<Animator>(AnimatorDesc{.controller = std::make_shared<AnimatorController>(std::move(c))});
    Frames(1, kDt);
    ASSERT_LT(Angle(joint.LocalRotation(), RotX(90.0f)), 0.01f);
    // The new state has a key but names no joint. Leaving the arm alone would keep it at 90
    // degrees, so the animator must write the rest back.
    animator.Play("empty");
    Frames(1, kDt);
    EXPECT_LT(Angle(joint.LocalRotation(), RotX(10.0f)), 0.01f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTime) {
    std::vector<std::string> calls;
    AnimatorState loop = Still("loop", 0.0f);
    // The handlers note their calls in order, so a missed, doubled or swapped event shows as a
    // different list.
    loop.events = {{0.0f, [&](Animator&) { calls.push_back("start"); }},
                   {0.5f, [&](Animator&) { calls.push_back("half"); }}};
    AnimatorState once = Still("once", 0.0f, 1.0f, false);
    // Set at the very end of a state that does not loop, where the time reaches the event and then
    // runs on past it.
    once.events = {{1.0f, [&](Animator& a) { calls.push_back("end of " + a.CurrentStateName()); }}};
    Animator& animator = Make(AnimatorController{.name = "events", .states = {loop, once}});

    Frames(160, kDt);  // 2.5 s: the start at 0, 1 and 2, the middle at 0.5, 1.5 and 2.5
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "half", "start", "half", "start", "half"}));

    calls.clear();
    animator.Play("once");
    // More than three times the state's length, so an event firing again on later frames would
    // show up.
    Frames(200, kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"end of once"}));
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsThePoseAndStartsAfreshWhenEnabled) {
    Animator& animator = Make(Walker());
    animator.SetBool("walk", true);
    // Enough for the 17 frames that start and finish the blend to walk.
    Frames(20, kDt);
    ASSERT_EQ(animator.CurrentStateName(), "walk");

    animator.SetEnabled(false);
    // Moved by hand to an angle that no state gives, so any write by the disabled animator would
    // be seen.
    arm->SetLocalRotation(RotX(33.0f));
    Frames(5, kDt);
    EXPECT_LT(ArmOff(33.0f), 0.01f);

    animator.SetEnabled(true);
    // Checked before any frame runs: enabling itself goes back to the first state and sets the
    // bools to their starting values.
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_FALSE(animator.GetBool("walk"));
}

TEST_F(AnimatorTest, KeepStateOnDisableKeepsStateAndBools) {
    Animator& animator = Make(Walker(), AnimatorDesc{.keepStateOnDisable = true});
    animator.SetBool("walk", true);
    Frames(20, kDt);
    animator.SetEnabled(false);
    // Off and on with no frame between, as in the reset case above; with this setting the state
    // and the bool survive it.
    animator.SetEnabled(true);
    EXPECT_EQ(animator.CurrentStateName(), "walk");
    EXPECT_TRUE(animator.GetBool("walk"));
}

TEST_F(AnimatorTest, GameTimeDrivesItUnlessUnscaled) {
    Animator& scaled = Make(ThreeStills());
    Animator& unscaled = Make(ThreeStills(), AnimatorDesc{.unscaledTime = true});
    // Stops game time only. The 16 frames still bring 0.25 s of unscaled time, so the second
    // animator moves on while the first stays at 0.
    Rt().clock.timeScale = 0.0f;
    Frames(16, kDt);
    EXPECT_EQ(scaled.NormalizedTime(), 0.0f);
    EXPECT_NEAR(unscaled.NormalizedTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, AMissingJointIsReportedAndTheRestStillMoves) {
    // The unknown joint comes first in the pose, so giving up at the first failure would leave the
    // arm unmoved.
    const Pose pose{{"Ghost", {RotX(10.0f)}}, {"Arm", {RotX(30.0f)}}};
    AnimatorController c{.name = "ghost", .states = {{.name = "s", .keys = {{0.0f, pose}}}}};
    Animator& animator = Make(std::move(c));
    Frames(1, kDt);
    EXPECT_EQ(ErrorLinesContaining("no joint \"Ghost\""), 1);
    EXPECT_EQ(animator.Joint("Ghost"), nullptr);
    EXPECT_EQ(animator.Joint("Arm"), arm);
    EXPECT_LT(ArmOff(30.0f), 0.01f);
}

TEST_F(AnimatorTest, ADestroyedJointIsSkipped) {
    Animator& animator = Make(ThreeStills());
    Frames(1, kDt);
    SceneObject::DestroyImmediate(arm->Object());
    // These frames still play a state with a key for the arm, so the animator must notice that the
    // joint is gone before writing to it.
    Frames(2, kDt);
    EXPECT_EQ(animator.Joint("Arm"), nullptr);
}

// A controller with one bad entry, the error it should cause and what is left to play.
struct BadControllerCase {
    const char* name;
    AnimatorController controller;
    const char* fragment;
    const char* playing;  // the state it still plays, or "" for none
};

TEST_F(AnimatorTest, BadControllerEntriesAreReportedAndLeftOut) {
    const BadControllerCase cases[] = {
        {"no states", AnimatorController{.name = "empty"}, "no usable state", ""},
        {"nameless state", AnimatorController{.name = "n", .states = {Still("", 0.0f), Still("A", 0.0f)}},
         "a state has no name", "A"},
        {"state twice", AnimatorController{.name = "n", .states = {Still("A", 0.0f), Still("A", 9.0f)}},
         "\"A\" is defined twice", "A"},
        {"zero duration", AnimatorController{.name = "n", .states = {Still("A", 0.0f, 0.0f)}},
         "duration that is not more than 0", "A"},
        {"unknown default", AnimatorController{.name = "n", .states = {Still("A", 0.0f)}, .defaultState = "Z"},
         "default state \"Z\" is unknown", "A"},
        {"transition to nowhere",
         AnimatorController{.name = "n", .states = {Still("A", 0.0f)}, .bools = {{"b"}},
                            .transitions = {{.from = "A", .to = "Z", .conditions = {{"b"}}}}},
         "names an unknown state", "A"},
        {"unknown bool",
         AnimatorController{.name = "n", .states = {Still("A", 0.0f), Still("B", 0.0f)},
                            .transitions = {{.from = "A", .to = "B", .conditions = {{"nope"}}}}},
         "tests unknown bool \"nope\"", "A"},
        {"never fires",
         AnimatorController{.name = "n", .states = {Still("A", 0.0f), Still("B", 0.0f)},
                            .transitions = {{.from = "A", .to = "B"}}},
         "neither a condition nor an exit time", "A"},
    };
    for (const BadControllerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share state names and the animator is new each time, so counts must start
        // from an empty log.
        Log::Clear();
        Animator& animator = Make(c.controller);
        // Several frames, so an error written on every update and not once would push the count
        // above 1.
        Frames(3, kDt);
        EXPECT_EQ(ErrorLinesContaining(c.fragment), 1);
        EXPECT_EQ(animator.CurrentStateName(), c.playing);
        SceneObject::DestroyImmediate(animator.Object());
    }
}

// The list follows creation and drops an animator as soon as its object is destroyed, with no
// frame needed in between.
TEST_F(AnimatorTest, TheSystemListsLiveAnimatorsInCreationOrder) {
    Animator& first = Make(ThreeStills());
    Animator& second = Make(ThreeStills());
    EXPECT_EQ(AnimationSystem::Current().Animators(), (std::vector<Animator*>{&first, &second}));
    SceneObject::DestroyImmediate(first.Object());
    EXPECT_EQ(AnimationSystem::Current().Animators(), (std::vector<Animator*>{&second}));
}

// Far from the camera a character is posed every few frames and loses no time by it.
TEST_F(AnimatorTest, FarFromTheCameraItIsPosedEveryFewFramesWithTheTimeInBetween) {
    // A 10 s state keeps the times far from its end, so both animators can be compared as plain
    // sums of frame times.
    const auto slow = [] { return AnimatorController{.name = "slow", .states = {Still("A", 0.0f, 10.0f)}}; };
    Animator& near = Make(slow());
    Animator& far = Make(slow());
    far.ObjectTransform().SetPosition(Vec3(AnimationSystem::kFarDistance + 40.0f, 0.0f, 0.0f));
    // Left at the origin, where the near animator also stands; only the other one is beyond the
    // far distance.
    SceneObject::Create("Eye").AddComponent<Camera>();
    const int stride = AnimationSystem::kFarStride;
    // One frame short of the far animator's turn. With a stride of 4, say, three frames bring the
    // near one to 3/640 while the far one is still at 0.
    Frames(stride - 1, kDt);
    EXPECT_FLOAT_EQ(near.NormalizedTime(), (stride - 1) * kDt / 10.0f);
    EXPECT_FLOAT_EQ(far.NormalizedTime(), 0.0f) << "not posed yet";
    // The far animator's turn: it must take in the time of all the skipped frames at once and not
    // just this one, so in the same example both read 4/640.
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(far.NormalizedTime(), near.NormalizedTime()) << "caught up on the frames between";

    // Near again, it is posed every frame.
    far.ObjectTransform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
    // A single frame is enough to show it: still on the far stride, this animator would skip the
    // frame and fall behind.
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(far.NormalizedTime(), near.NormalizedTime());
}

}  // namespace
}  // namespace engine
