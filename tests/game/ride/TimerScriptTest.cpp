/*
 * Covers the ride timer, from how it writes its time to what happens when that time runs out. The
 * display cases need only a bare timer, while the rest load a ride and go through its StartTimer,
 * StopTimer, ResumeTimer and Pause. Running out sets the timer's flags and hides its panel at
 * once, and the fail screen follows about a second later. That is why the tests run in two steps,
 * first past the expiry and then past the delay.
 */
#include <gtest/gtest.h>

#include "tests/game/ride/RideTestScene.h"

namespace {

using ridetest::RideFixture;

struct DisplayCase {
    float seconds;
    const char* text;
};

class TimerDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TimerDisplayTest, MinutesAndTwoDigitSeconds) {
    game::TimerScript timer;
    EXPECT_EQ(timer.ToMinuteSeconds(GetParam().seconds), GetParam().text);
}

// Seconds are cut and not rounded: 125.7 is two minutes and 5.7 seconds, shown as 05. A time just
// below zero still reads as zero, without a minus sign.
INSTANTIATE_TEST_SUITE_P(Texts, TimerDisplayTest,
                         ::testing::Values(DisplayCase{125.7f, "2 : 05"}, DisplayCase{600.0f, "10 : 00"},
                                           DisplayCase{59.99f, "0 : 59"}, DisplayCase{-0.01f, "0 : 00"},
                                           DisplayCase{9.0f, "0 : 09"}, DisplayCase{10.0f, "0 : 10"},
                                           DisplayCase{0.0f, "0 : 00"}, DisplayCase{499.0f, "8 : 19"}));

class TimerTest : public RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        Frames(2);
    }
    game::TimerScript& Timer() { return *world.timer; }
};

TEST_F(TimerTest, AStartedTimerShowsTheTimeLeftAfterTheFramesTimeIsTakenOff) {
    // A stale text is planted so that the panel can be seen to refresh it on appearing.
    Timer().timeText->text = "0 : 00";
    Ride().StartTimer(240.0f);
    EXPECT_TRUE(world.timerPanel->ActiveSelf());
    EXPECT_EQ(Timer().timeText->text, "4 : 00") << "the panel shows its time as it appears, never an old one";
    Frames(1);
    EXPECT_EQ(Timer().timeText->text, "3 : 59");
    RunSeconds(61.0f);
    // 240 less 61 seconds and one earlier frame is a little under 179, and cutting the fraction
    // gives 2 : 58.
    EXPECT_EQ(Timer().timeText->text, "2 : 58");
}

TEST_F(TimerTest, AStoppedTimerWithTimeLeftNeverFails) {
    Ride().StartTimer(3.0f);
    RunSeconds(1.0f);
    Ride().StopTimer(true);
    EXPECT_TRUE(world.timerPanel->ActiveSelf()) << "kept shown when asked";
    RunSeconds(30.0f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    // One of the three seconds was used before the stop, and the thirty after it took nothing.
    EXPECT_NEAR(Timer().timeVal, 2.0f, 0.05f);
    Ride().StopTimer(false);
    EXPECT_FALSE(world.timerPanel->ActiveSelf());
}

TEST_F(TimerTest, PauseStopsTheCountdown) {
    Ride().StartTimer(10.0f);
    RunSeconds(2.0f);
    Ride().Pause();
    // Far longer than the eight seconds left, so a countdown that ignored the pause would have run
    // out.
    RunSeconds(20.0f);
    EXPECT_NEAR(Timer().timeVal, 8.0f, 0.05f);
}

TEST_F(TimerTest, ExpiryFailsTheRideOnceAndHidesThePanel) {
    Ride().StartTimer(2.0f);
    RunSeconds(2.1f);
    EXPECT_TRUE(Timer().once);
    EXPECT_TRUE(Timer().stop);
    EXPECT_FALSE(world.timerPanel->ActiveSelf());
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    // The probe counts how often the fail screen is switched on, so a second failure from the same
    // expiry would show.
    EXPECT_EQ(world.failProbe->enables, 1);
    EXPECT_FLOAT_EQ(engine::Time::Scale(), 0.0f);
}

TEST_F(TimerTest, ANewStartCountsAgainAndFailsAgain) {
    Ride().StartTimer(1.0f);
    // Long enough for the one second countdown and the delay before the fail screen.
    RunSeconds(2.3f);
    ASSERT_TRUE(Ride().levelfailScreen->ActiveSelf());
    Ride().levelfailScreen->SetActive(false);
    // Failing brings the time scale to zero, so the ride must be resumed before a new countdown
    // can move.
    Ride().Resume();
    Ride().StartTimer(3.0f);
    EXPECT_FALSE(Timer().once);
    RunSeconds(1.0f);
    EXPECT_NEAR(Timer().timeVal, 2.0f, 0.05f);
    RunSeconds(2.1f);
    EXPECT_TRUE(Timer().once);
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failProbe->enables, 2);
}

TEST_F(TimerTest, ResumingAnExpiredTimerFailsAgainOnTheNextFrame) {
    Ride().StartTimer(0.5f);
    RunSeconds(0.6f);
    ASSERT_TRUE(Timer().once);
    // Resuming clears the flag but adds no time, so the timer is still at or below zero and
    // expires again on the next frame.
    Ride().ResumeTimer();
    EXPECT_FALSE(Timer().once);
    EXPECT_LE(Timer().timeVal, 0.0f);
    Frames(1);
    EXPECT_TRUE(Timer().once);
    EXPECT_TRUE(Timer().stop);
}

}  // namespace
