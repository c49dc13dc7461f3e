/*
 * Runs particle systems through simulated time and checks how many particles live, where they are
 * and which play state the system reports. Each test builds its systems with Make, advances them
 * with RunSeconds or Frames, then compares counts worked out from rate, lifetime and duration. The
 * frame step is a sixtieth of a second, so results depend on how many frames ran before each
 * check. Calls such as Emit, Stop and SetActive act between frames, and their order relative to
 * the stepping is part of what is tested.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testsupport::RuntimeFixture {
protected:
    ParticleSystem& Make(ParticleSystemDesc desc, std::string name = "Sparks") {
        return SceneObject::Create(std::move(name)).AddComponent<ParticleSystem>(std::move(desc));
    }
};

TEST_F(ParticleSystemTest, ItEmitsAtItsRateUpToItsMaximum) {
    struct Case {
        const char* name;
        float rate;
        int max;
        int afterOneSecond;
        int afterTwoSeconds;
    };
    // The lifetime of 10 seconds outlasts both checks, so the count equals what was emitted. The
    // capped case reaches 25 after a quarter of a second and must stay there.
    const Case cases[] = {
        {"ten a second", 10.0f, 1000, 10, 20},
        {"thirty a second", 30.0f, 1000, 30, 60},
        {"capped", 100.0f, 25, 25, 25},
        {"none", 0.0f, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& p = Make({.startLifetime = 10.0f, .emissionRate = c.rate, .maxParticles = c.max});
        EXPECT_TRUE(p.IsPlaying());
        RunSeconds(1.0f);
        EXPECT_EQ(p.ParticleCount(), c.afterOneSecond);
        RunSeconds(1.0f);
        EXPECT_EQ(p.ParticleCount(), c.afterTwoSeconds);
        // Removes the system before the next case, so that just one is simulated at a time; p must
        // not be used after this.
        SceneObject::DestroyImmediate(p.Object());
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheParticlesRunOutTheirLives) {
    ParticleSystem& p = Make({.startLifetime = 1.0f, .emissionRate = 20.0f});
    RunSeconds(0.5f);
    ASSERT_EQ(p.ParticleCount(), 10);
    p.Stop();
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsAlive());
    // The oldest particle is now at most 0.75 seconds old, short of its one second, so all ten
    // remain. One more second takes even the youngest past its lifetime.
    RunSeconds(0.25f);
    EXPECT_EQ(p.ParticleCount(), 10);
    RunSeconds(1.0f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsAlive());

    p.Play();
    RunSeconds(0.5f);
    EXPECT_EQ(p.ParticleCount(), 10);
    // Clearing takes effect within the call: the count is zero before another frame runs.
    p.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PauseFreezesEverythingUntilPlay) {
    ParticleSystem& p = Make({.startLifetime = 5.0f, .startSpeed = 2.0f, .emissionRate = 10.0f});
    RunSeconds(0.5f);
    p.Pause();
    // A copy, so the later position check compares against the moment of the pause and not against
    // the live list.
    const std::vector<Particle> before = p.Particles();
    RunSeconds(1.0f);
    ASSERT_EQ(p.ParticleCount(), static_cast<int>(before.size()));
    EXPECT_EQ(p.Particles()[0].position, before[0].position);
    EXPECT_FALSE(p.IsEmitting());
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    RunSeconds(0.5f);
    // Five from before the pause and five after it. Had the paused second counted, there would be
    // ten more.
    EXPECT_EQ(p.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, AOneShotEmitsForItsDurationThenStopsByItself) {
    ParticleSystem& p = Make({.duration = 1.0f, .looping = false, .startLifetime = 0.5f, .emissionRate = 10.0f});
    // Emission ends at 1.0 and the last particles live until about 1.5, so only emission is
    // checked here. The count and the stopped state wait until 2.0, clear of that edge.
    RunSeconds(1.5f);
    EXPECT_FALSE(p.IsEmitting());
    RunSeconds(0.5f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_TRUE(p.IsStopped());
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeInEveryCycle) {
    ParticleSystem& p = Make({.duration = 1.0f,
                              .startLifetime = 10.0f,
                              .emissionRate = 0.0f,
                              .bursts = {{0.0f, 5}, {0.5f, 3}}});
    // The burst at time zero needs one frame to fire. That extra frame also carries the later
    // checks past 0.5 and 1.0, giving 5, then 5 + 3 = 8, then 8 + 5 = 13 as the cycle repeats.
    Frames(1);
    EXPECT_EQ(p.ParticleCount(), 5);
    Frames(30);  // half a second in
    EXPECT_EQ(p.ParticleCount(), 8);
    Frames(30);  // the second cycle starts
    EXPECT_EQ(p.ParticleCount(), 13);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheObjectsForwardAndFall) {
    // A cone angle of zero removes the sideways spread, so speed 2 for one second gives 2 units
    // along the object's forward.
    ParticleSystem& p = Make({.startLifetime = 10.0f, .startSpeed = 2.0f, .coneAngle = 0.0f, .gravityModifier = 1.0f});
    p.ObjectTransform().SetRotation(EulerDegrees(0.0f, 90.0f, 0.0f));  // forward is +X
    p.Emit(1);
    RunSeconds(1.0f);
    const Particle& first = p.Particles().front();
    const Vec3 world = p.WorldPosition(first);
    EXPECT_NEAR(world.x, 2.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.0f, 1e-3f);
    EXPECT_LT(world.y, -4.0f);  // about half of 9.81 after one second, stepped per frame
    EXPECT_GT(world.y, -5.5f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindWhenTheObjectMoves) {
    // With no speed and no steady emission, the single particle from Emit can change its world
    // position only through its object's move.
    ParticleSystem& local = Make({.startSpeed = 0.0f, .emissionRate = 0.0f}, "Local");
    ParticleSystem& world =
        Make({.startSpeed = 0.0f, .emissionRate = 0.0f, .simulationSpace = ParticleSpace::World}, "World");
    local.Emit(1);
    world.Emit(1);
    // The move has to come after Emit, since a world-space particle keeps the place where it was
    // born.
    for (ParticleSystem* p : {&local, &world}) p->ObjectTransform().SetPosition(Vec3(0, 0, 10));
    Frames(1);
    EXPECT_TRUE(ApproximatelyEqual(local.WorldPosition(local.Particles()[0]), Vec3(0, 0, 10)));
    EXPECT_TRUE(ApproximatelyEqual(world.WorldPosition(world.Particles()[0]), Vec3(0)));
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    const ParticleSystemDesc desc{.startSpeed = 3.0f, .emissionRate = 20.0f, .coneAngle = 40.0f, .coneRadius = 1.0f,
                                  .seed = 7};
    // The first two differ only in name, so their positions must match exactly; the third differs
    // in its seed as well.
    ParticleSystem& a = Make(desc, "A");
    ParticleSystem& b = Make(desc, "B");
    ParticleSystemDesc other = desc;
    other.seed = 8;
    ParticleSystem& c = Make(other, "C");
    RunSeconds(0.5f);
    ASSERT_EQ(a.ParticleCount(), 10);
    ASSERT_EQ(c.ParticleCount(), 10);
    for (std::size_t i = 0; i < a.Particles().size(); ++i)
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    EXPECT_NE(a.Particles()[0].position, c.Particles()[0].position);
}

TEST_F(ParticleSystemTest, ShowingPlaysItAfreshAndHidingClearsIt) {
    ParticleSystem& p = Make({.startLifetime = 10.0f, .emissionRate = 10.0f});
    RunSeconds(1.0f);
    p.Object().SetActive(false);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
    // Clears the log so that the message found below must come from this Play on a hidden object.
    Log::Clear();
    p.Play();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(Log::Contains("cannot play inactive"));

    p.Object().SetActive(true);
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.Time(), 0.0f);
    RunSeconds(0.5f);
    // Ten a second for half a second gives five; particles kept from before the hiding would have
    // made it fifteen.
    EXPECT_EQ(p.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheChildSystems) {
    // Neither system starts by itself, so the child's state comes from the calls on its parent.
    ParticleSystem& parent = Make({.playOnCreate = false});
    ParticleSystem& child = parent.Object().CreateChild("Flame").AddComponent<ParticleSystem>(
        ParticleSystemDesc{.playOnCreate = false});
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    parent.Stop(false);
    EXPECT_TRUE(child.IsPlaying());
    // The parent is already stopped here, yet the call must still reach the child, which the
    // default argument includes.
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
}

TEST_F(ParticleSystemTest, BadSettingsWriteALineAndKeepTheDefaults) {
    struct Case {
        const char* name;
        ParticleSystemDesc desc;
        const char* fragment;
    };
    const Case cases[] = {
        {"zero duration", {.duration = 0.0f}, "particle duration"},
        {"negative lifetime", {.startLifetime = -1.0f}, "particle lifetime"},
        {"negative rate", {.emissionRate = -5.0f}, "particle emission rate"},
        {"negative maximum", {.maxParticles = -1}, "particle maximum"},
        {"burst after the cycle", {.duration = 1.0f, .bursts = {{2.0f, 4}}}, "particle burst"},
        {"cone past a sphere", {.coneAngle = 200.0f}, "cone angle"},
    };
    // Each case breaks one setting and looks for its own message in a freshly cleared log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        ParticleSystem& p = Make(c.desc, c.name);
        EXPECT_TRUE(Log::Contains(c.fragment));
        // Duration and lifetime must end up above zero, whereas a rate or a maximum of zero is a
        // legal setting.
        EXPECT_GT(p.Duration(), 0.0f);
        EXPECT_GT(p.StartLifetime(), 0.0f);
        EXPECT_GE(p.EmissionRate(), 0.0f);
        EXPECT_GE(p.MaxParticles(), 0);
        // Steps a few frames to show that the system still runs after its bad setting was
        // replaced.
        RunSeconds(0.1f);
    }
}

}  // namespace
}  // namespace engine
