/*
 * Checks how a junction hands Go, Wait and Stop to the stop line nodes of its approaches in turn,
 * and how it chooses an exit. SetUp builds two approaches; the tests run the clock and read
 * trafficMode back from the nodes. Timings and the start offset are set before the first frame, as
 * the cycle runs from there. Exits are tried by calling PickExit directly, with no time passing.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "packages/traffic/TrafficJunction.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

using packages::traffic::TrafficJunction;

// A junction with two approaches of one node each (and a second lane on the first).
class TrafficJunctionTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // With a count of 1 the direction and spacing have no effect: Road places its only node at
        // the start point, flagged both first and last.
        north = Road(1, Vec3(0, 0, -10), Vec3(0, 0, 1), 1.0f, "North")[0];
        northLane = Road(1, Vec3(3, 0, -10), Vec3(0, 0, 1), 1.0f, "NorthLane")[0];
        east = Road(1, Vec3(10, 0, 0), Vec3(-1, 0, 0), 1.0f, "East")[0];
        junction = &SceneObject::Create("Junction").AddComponent<TrafficJunction>();
        junction->approaches = {TrafficJunction::Approach{{north, northLane}}, TrafficJunction::Approach{{east}}};
    }
    TrafficMode North() const { return north->GetComponent<Node>()->trafficMode; }
    TrafficMode NorthLane() const { return northLane->GetComponent<Node>()->trafficMode; }
    TrafficMode East() const { return east->GetComponent<Node>()->trafficMode; }

    SceneObject* north = nullptr;
    SceneObject* northLane = nullptr;
    SceneObject* east = nullptr;
    TrafficJunction* junction = nullptr;
};

struct CycleCase {
    float seconds;
    TrafficMode north;
    TrafficMode east;
};

class JunctionCycleTest : public TrafficJunctionTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(JunctionCycleTest, OneApproachGoesThenWaitsThenAllStopBeforeTheNext) {
    // Defaults: Go 8 s, Wait 2 s, all Stop 1 s: one turn is 11 s, the cycle 22 s.
    RunSeconds(GetParam().seconds);
    EXPECT_EQ(North(), GetParam().north) << "at " << GetParam().seconds << " s";
    EXPECT_EQ(NorthLane(), GetParam().north);
    EXPECT_EQ(East(), GetParam().east);
}

// The changes fall at 8, 10 and 11 s in north's turn and at 19, 21 and 22 s in east's, where the
// cycle begins again; most cases sit 0.1 s to one side of a change.
INSTANTIATE_TEST_SUITE_P(
    Times, JunctionCycleTest,
    ::testing::Values(CycleCase{0.1f, TrafficMode::Go, TrafficMode::Stop},
                      CycleCase{7.9f, TrafficMode::Go, TrafficMode::Stop},
                      CycleCase{8.1f, TrafficMode::Wait, TrafficMode::Stop},
                      CycleCase{9.9f, TrafficMode::Wait, TrafficMode::Stop},
                      CycleCase{10.1f, TrafficMode::Stop, TrafficMode::Stop},
                      CycleCase{11.1f, TrafficMode::Stop, TrafficMode::Go},
                      CycleCase{19.1f, TrafficMode::Stop, TrafficMode::Wait},
                      CycleCase{21.1f, TrafficMode::Stop, TrafficMode::Stop},
                      CycleCase{22.1f, TrafficMode::Go, TrafficMode::Stop}));

TEST_F(TrafficJunctionTest, TheCycleStandsStillWhileTheGameIsPaused) {
    RunSeconds(5.0f);
    engine::Time::SetScale(0.0f);
    RunSeconds(30.0f);
    EXPECT_EQ(North(), TrafficMode::Go);
    EXPECT_NEAR(junction->TurnSeconds(), 5.0f, 0.05f);
    engine::Time::SetScale(1.0f);
    // 5 s before the pause and 3.5 s after it make 8.5 s, just into Wait. Had the 30 paused
    // seconds counted, 38.5 s would be 16.5 s into the second cycle, where north has Stop.
    RunSeconds(3.5f);
    EXPECT_EQ(North(), TrafficMode::Wait);
}

TEST_F(TrafficJunctionTest, OwnTimingsAndAStartOffsetShiftTheCycle) {
    // Go 3 s, Wait 1 s and no all-Stop time make a turn of 4 s, so an offset of 4.5 s lands in the
    // second turn. After 3 s more east is 3.5 s into its turn and waits; one second later the
    // cycle has wrapped to north.
    junction->goSeconds = 3.0f;
    junction->waitSeconds = 1.0f;
    junction->clearSeconds = 0.0f;
    junction->startOffsetSeconds = 4.5f;  // half a second into the east approach's turn
    Frames(1);
    EXPECT_EQ(junction->CurrentApproach(), 1);
    EXPECT_EQ(East(), TrafficMode::Go);
    EXPECT_EQ(North(), TrafficMode::Stop);
    RunSeconds(3.0f);
    EXPECT_EQ(East(), TrafficMode::Wait);
    RunSeconds(1.0f);
    EXPECT_EQ(North(), TrafficMode::Go);
    EXPECT_EQ(East(), TrafficMode::Stop);
}

TEST_F(TrafficJunctionTest, MarksItsStopLineNodesAsJunctionNodes) {
    Frames(1);
    EXPECT_TRUE(north->GetComponent<Node>()->trafficNode);
    EXPECT_TRUE(east->GetComponent<Node>()->trafficNode);
}

TEST_F(TrafficJunctionTest, PicksAnExitAheadRatherThanTurningBack) {
    SceneObject& ahead = SceneObject::Create("Ahead");
    ahead.transform.SetPosition(Vec3(0, 0, 10));
    SceneObject& back = SceneObject::Create("Back");
    back.transform.SetPosition(Vec3(0, 0, -20));
    junction->exits = {&back, &ahead};
    // Twenty equal answers in a row all but rule out a plain random pick between the two exits.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(junction->PickExit(Vec3(0, 0, -10), Vec3(0, 0, 1)).Get(), &ahead);
    // With only the way back left, that is taken rather than nothing.
    junction->exits = {&back};
    EXPECT_EQ(junction->PickExit(Vec3(0, 0, -10), Vec3(0, 0, 1)).Get(), &back);
    junction->exits.clear();
    EXPECT_FALSE(junction->PickExit(Vec3(0, 0, -10), Vec3(0, 0, 1)));
}

}  // namespace
}  // namespace traffictest
