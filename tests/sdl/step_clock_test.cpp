/*
 * Gives StepClock made-up times and checks how many fixed steps each call to Due reports. The
 * clock keeps its schedule between calls, so each case needs a fresh one and its looks must run in
 * order.
 */
#include "backends/sdl/step_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using backends::sdl::StepClock;

// Steps of 10 units from 0: what each look at the clock finds due.
TEST(StepClock, RunsTheDueStepsCatchesUpAFewAndDropsTheRestOfAStall) {
    struct Case {
        const char* what;
        std::vector<double> looks;
        // Late case: the look at 25 finds the steps of 10 and 20, and 30 is due on time.
        std::vector<int> due;
    };
    const Case cases[] = {
        {"on time", {0, 10, 20, 30}, {1, 1, 1, 1}},
        {"early looks find nothing", {0, 5, 9.9, 10}, {1, 0, 0, 1}},
        {"a little late, caught up", {0, 25, 30}, {1, 2, 1}},
        {"a stall of a second: four steps, the rest dropped", {0, 1000, 1005, 1010}, {1, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        StepClock clock;
        clock.Start(0);
        std::vector<int> due;
        for (double t : c.looks) due.push_back(clock.Due(t, 10));
        EXPECT_EQ(due, c.due) << c.what;
    }
}

TEST(StepClock, TimeAwayIsNoGameTime) {
    StepClock clock;
    clock.Start(0);
    EXPECT_EQ(clock.Due(0, 10), 1);
    // Without this, the long gap would count as a stall and give four steps.
    clock.Restart(5000);  // back from hidden, or woken at rest
    EXPECT_EQ(clock.Due(5000, 10), 1);
    EXPECT_EQ(clock.Due(5009, 10), 0);
    EXPECT_EQ(clock.Due(5010, 10), 1);
}

}  // namespace
