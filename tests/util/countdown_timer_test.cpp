/*
 * Drives CountdownTimer by hand, with no real clock: Start loads the time left, Update takes an
 * amount off it, and reaching zero makes the timer finished and inactive. Elapsed time is the
 * initial time minus the time left, so it is already 10 on an idle timer built with 10. Pause,
 * Resume, Stop and a second Start are checked for what they keep and what they reset. Exact float
 * comparison works because most amounts are whole numbers or halves.
 */
#include "util/countdown_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(CountdownTimer, BuiltIdleWithNothingLeft) {
    const CountdownTimer t(false, 10);
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(t.finished());
    EXPECT_EQ(t.initTime(), 10.0f);
    EXPECT_EQ(t.timeLeft(), 0.0f);
    EXPECT_EQ(t.elapsedTime(), 10.0f);
}

TEST(CountdownTimer, RunsToZeroAndFinishes) {
    CountdownTimer t(false, 10);
    t.Start();
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.timeLeft(), 10.0f);
    t.Update(4);
    EXPECT_EQ(t.timeLeft(), 6.0f);
    EXPECT_EQ(t.elapsedTime(), 4.0f);
    t.Update(6);
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(t.timeLeft(), 0.0f);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.elapsedTime(), 10.0f);
}

TEST(CountdownTimer, OvershootStopsAtZero) {
    CountdownTimer t(true, 1);
    t.Start();
    // Plain subtraction would leave -1.5; the time left is held at zero instead.
    t.Update(2.5f);
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(t.timeLeft(), 0.0f);
}

TEST(CountdownTimer, StartWithATimeLeavesInitTime) {
    CountdownTimer t(false, 10);
    t.Start(5);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.timeLeft(), 5.0f);
    EXPECT_EQ(t.initTime(), 10.0f);
    // Elapsed time is 10 - 5 before any update, because it is measured from initTime and not from
    // the time given to Start.
    EXPECT_EQ(t.elapsedTime(), 5.0f);
    t.Update(1);
    EXPECT_EQ(t.timeLeft(), 4.0f);
    // Stop puts the time left back to initTime, not to the 5 it was started with, and does not
    // count as finishing.
    t.Stop();
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(t.finished());
    EXPECT_EQ(t.timeLeft(), 10.0f);
}

TEST(CountdownTimer, PausedIgnoresUpdatesResumeGoesOn) {
    CountdownTimer t(false, 10);
    t.Start();
    t.Update(3);
    t.Pause();
    // Dropped while paused: the 7 left after the first update stays, and the 2 after Resume brings
    // it to 5.
    t.Update(5);
    EXPECT_EQ(t.timeLeft(), 7.0f);
    EXPECT_FALSE(t.active());
    t.Resume();
    t.Update(2);
    EXPECT_EQ(t.timeLeft(), 5.0f);
}

TEST(CountdownTimer, ResumedAfterFinishingFinishesAgainAtOnce) {
    CountdownTimer t(false, 1);
    t.Start();
    t.Update(1);
    ASSERT_TRUE(t.finished());
    // Resume makes the timer active but gives it no new time, so even a tiny update ends it again.
    t.Resume();
    EXPECT_TRUE(t.active());
    t.Update(0.001f);
    EXPECT_TRUE(t.finished());
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.timeLeft(), 0.0f);
}

TEST(CountdownTimer, StartAgainAfterFinishing) {
    CountdownTimer t(false, 2);
    t.Start();
    t.Update(2);
    // Unlike Resume, Start reloads the full time and clears the finished state.
    t.Start();
    EXPECT_FALSE(t.finished());
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.timeLeft(), 2.0f);
}

TEST(CountdownTimer, TextInGeneralNumberFormat) {
    CountdownTimer t(false, 10);
    EXPECT_EQ(t.ToString(), "[Countdown: active=False, initTime=10, elapsedTime=10, timeLeft=0]");
    t.Start();
    t.Update(2.5f);
    EXPECT_EQ(t.ToString(), "[Countdown: active=True, initTime=10, elapsedTime=2.5, timeLeft=7.5]");
    CountdownTimer f(false, 0.1f);
    f.Start(0.3f);
    // The shortest text that reads back as the same float: 0.1 - 0.3 in floats is not quite -0.2.
    EXPECT_EQ(f.ToString(), "[Countdown: active=True, initTime=0.1, elapsedTime=-0.20000002, timeLeft=0.3]");
    CountdownTimer big(false, 1500);
    // Starting above initTime is allowed and gives 1500 - 1234567 = -1233067. Seven digits are
    // written out in full, without an exponent.
    big.Start(1234567);
    EXPECT_EQ(big.ToString(), "[Countdown: active=True, initTime=1500, elapsedTime=-1233067, timeLeft=1234567]");
}

}  // namespace
