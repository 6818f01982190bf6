// SPDX-License-Identifier: MIT
// The retrace schedule every host runs on a real clock: the next retrace, or at once when late.
#include "timing/retrace_schedule.h"

#include <gtest/gtest.h>

#include "timing/machine_clock.h"

namespace intro {
namespace {

TEST(RetraceSchedule, RetraceScheduleWaitsForTheNextOrGoesOnWhenLate) {
    RetraceSchedule schedule;
    // On time: the end of the next retrace.
    RetraceWait w = next_retrace(schedule, 1'000'000);
    EXPECT_TRUE(w.sleep);
    EXPECT_EQ(w.retrace, 1);
    EXPECT_EQ(w.until_ns, retrace_end_ns(1));
    // Asked again at once, after that retrace: the one after it (a palette load's halves).
    w = next_retrace(schedule, retrace_end_ns(1) + 50'000);
    EXPECT_TRUE(w.sleep);
    EXPECT_EQ(w.retrace, 2);
    // Late: retrace 3 ended before the program asked. No sleep; the program meets the
    // retrace that ended last.
    w = next_retrace(schedule, retrace_end_ns(3) + 2'000'000);
    EXPECT_FALSE(w.sleep);
    EXPECT_EQ(w.retrace, 3);
    // And then waits for the next one as usual.
    w = next_retrace(schedule, retrace_end_ns(3) + 3'000'000);
    EXPECT_TRUE(w.sleep);
    EXPECT_EQ(w.retrace, 4);
    // Far behind (a stall): no burst of catching up, one retrace met at once.
    w = next_retrace(schedule, retrace_end_ns(100) + 1);
    EXPECT_FALSE(w.sleep);
    EXPECT_EQ(w.retrace, 100);
    w = next_retrace(schedule, retrace_end_ns(100) + 2);
    EXPECT_TRUE(w.sleep);
    EXPECT_EQ(w.retrace, 101);
}

TEST(RetraceSchedule, ThirtyFiveFramesASecondForAFrameOfTwoWaits) {
    // A frame that works 5 ms and then loads a palette (two retrace waits), a second long.
    RetraceSchedule schedule;
    std::int64_t now = 0;
    int frames = 0;
    while (now < 1'000'000'000) {
        now += 5'000'000;
        for (int half = 0; half < 2; ++half) {
            const RetraceWait w = next_retrace(schedule, now);
            if (w.sleep)
                now = w.until_ns;
        }
        ++frames;
    }
    EXPECT_EQ(frames, 35);
}

}  // namespace
}  // namespace intro
