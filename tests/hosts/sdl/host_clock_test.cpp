// The retraces and the timer ticks on the monotonic and the sample clocks.
#include "hosts/sdl/host_clock.h"

#include <gtest/gtest.h>

namespace intro {
namespace {

constexpr long long one_year_of_retraces = 70LL * 86400 * 365;
constexpr long long one_year_of_ticks = 596591LL * 86400 * 365 / 1024;

TEST(HostClock, RetracesSeventyASecondWithoutDrift) {
    EXPECT_EQ(retrace_end_ns(0), 0);
    EXPECT_EQ(retrace_end_ns(1), 14'285'714);
    EXPECT_EQ(retrace_end_ns(70), 1'000'000'000);
    EXPECT_EQ(retrace_end_ns(70 * 3600 * 24), 86'400'000'000'000);
    for (long long m : {1LL, 2LL, 69LL, 70LL, 71LL, 12345LL, one_year_of_retraces}) {
        EXPECT_EQ(retraces_ended(retrace_end_ns(m)), m) << m;
        EXPECT_EQ(retraces_ended(retrace_end_ns(m) - 1), m - 1) << m;
        EXPECT_LT(retrace_end_ns(m - 1), retrace_end_ns(m));
    }
}

TEST(HostClock, TicksAt1193182Over2048ASecondWithoutDrift) {
    EXPECT_EQ(tick_time_ns(0), 0);
    EXPECT_EQ(tick_time_ns(1), 1'716'418);  // 2048/1193182 s
    EXPECT_EQ(tick_time_ns(596591), 1024'000'000'000);
    for (long long j : {1LL, 2LL, 582LL, 583LL, 596590LL, 596591LL, one_year_of_ticks}) {
        EXPECT_EQ(ticks_due(tick_time_ns(j)), j) << j;
        EXPECT_EQ(ticks_due(tick_time_ns(j) - 1), j - 1) << j;
    }
    EXPECT_EQ(ticks_due(-5), 0);
}

TEST(HostClock, TickSamplePositionsAreExact) {
    // Tick j at j * 49152000 / 596591 samples of 48 kHz, as the capture places it.
    for (long long j : {0LL, 1LL, 16LL, 12345LL, 596591LL, 596592LL, one_year_of_ticks}) {
        const SamplePosition p = tick_sample_position(j, 48000);
        const std::int64_t period = j / 596591;
        const std::int64_t rest = j % 596591 * 49152000;
        EXPECT_EQ(p.whole, period * 49152000 + rest / 596591) << j;
        EXPECT_DOUBLE_EQ(p.fraction, static_cast<double>(rest % 596591) / 596591.0) << j;
    }
    EXPECT_EQ(tick_sample_position(1, 48000).whole, 82);
    EXPECT_NEAR(tick_sample_position(1, 48000).fraction, 0.389, 0.001);
}

TEST(HostClock, LastTickBeforeASampleMatchesThePositions) {
    for (const int rate : {48000, 44100}) {
        for (std::int64_t sample = 0; sample < 30000; ++sample) {
            const std::int64_t last = last_tick_before_sample(sample, rate);
            // A position is before the sample exactly when its whole part is.
            if (last > 0) {
                EXPECT_LT(tick_sample_position(last, rate).whole, sample) << sample;
            }
            EXPECT_GE(tick_sample_position(last + 1, rate).whole, sample) << sample;
        }
    }
    EXPECT_EQ(last_tick_before_sample(0, 48000), 0);
    EXPECT_EQ(last_tick_before_sample(49152000, 48000), 596590);  // tick 596591 is on it
    EXPECT_EQ(last_tick_before_sample(49152001, 48000), 596591);
}

TEST(HostClock, RetraceScheduleWaitsForTheNextOrGoesOnWhenLate) {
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

TEST(HostClock, ThirtyFiveFramesASecondForAFrameOfTwoWaits) {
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
