// SPDX-License-Identifier: MIT
// The machine's time in every host's units: the retraces and the timer ticks in virtual
// units, nanoseconds, milliseconds and samples at any rate, exact from the first event to a
// year on; and the time of day in whole hundredths, across midnight.
#include "timing/machine_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace intro {
namespace {

constexpr long long one_year_of_retraces = 70LL * 86400 * 365;
constexpr long long one_year_of_ticks = 596591LL * 86400 * 365 / 1024;

TEST(MachineClock, TheFirstRetraceAndTickInEveryUnit) {
    EXPECT_EQ(retrace_end_units(1), 596591);
    EXPECT_EQ(retrace_end_ns(1), 14'285'714);  // 1/70 s, rounded down
    EXPECT_EQ(tick_time_units(1), 71680);
    EXPECT_EQ(tick_time_ns(1), 1'716'418);  // 2048/1193182 s, rounded down
    // Tick 1 at 48 kHz: 49152000/596591 = 82.389 samples.
    const SamplePosition p = tick_sample_position(1, 48000);
    EXPECT_EQ(p.whole, 82);
    EXPECT_NEAR(p.fraction, 0.389, 0.001);
    EXPECT_DOUBLE_EQ(tick_sample_time(1, 48000), 49152000.0 / 596591.0);
    // Nothing is due before the first tick, and it is due exactly at its time.
    EXPECT_EQ(ticks_due_by_units(71679), 0);
    EXPECT_EQ(ticks_due_by_units(71680), 1);
    EXPECT_EQ(ticks_due(tick_time_ns(1) - 1), 0);
    EXPECT_EQ(ticks_due(tick_time_ns(1)), 1);
    EXPECT_EQ(ticks_due(-5), 0);
    EXPECT_EQ(last_tick_before_sample(82, 48000), 0);
    EXPECT_EQ(last_tick_before_sample(83, 48000), 1);
    EXPECT_EQ(last_tick_before_sample(0, 48000), 0);
}

TEST(MachineClock, RetracesSeventyASecondWithoutDrift) {
    EXPECT_EQ(retrace_end_ns(0), 0);
    EXPECT_EQ(retrace_end_ns(70), 1'000'000'000);
    EXPECT_EQ(retrace_end_ns(70 * 3600 * 24), 86'400'000'000'000);
    for (long long m : {1LL, 2LL, 69LL, 70LL, 71LL, 12345LL, one_year_of_retraces}) {
        EXPECT_EQ(retraces_ended(retrace_end_ns(m)), m) << m;
        EXPECT_EQ(retraces_ended(retrace_end_ns(m) - 1), m - 1) << m;
        EXPECT_LT(retrace_end_ns(m - 1), retrace_end_ns(m));
        EXPECT_EQ(retrace_end_units(m), m * virtual_units_per_second / 70) << m;
    }
}

TEST(MachineClock, TicksAt1193182Over2048ASecondWithoutDrift) {
    EXPECT_EQ(tick_time_ns(0), 0);
    EXPECT_EQ(tick_time_ns(596591), 1024'000'000'000);
    for (long long j : {1LL, 2LL, 582LL, 583LL, 596590LL, 596591LL, one_year_of_ticks}) {
        EXPECT_EQ(ticks_due(tick_time_ns(j)), j) << j;
        EXPECT_EQ(ticks_due(tick_time_ns(j) - 1), j - 1) << j;
        EXPECT_EQ(ticks_due_by_units(tick_time_units(j)), j) << j;
        EXPECT_EQ(ticks_due_by_units(tick_time_units(j) - 1), j - 1) << j;
    }
}

TEST(MachineClock, MillisecondsConvertWithoutLosingTheFraction) {
    EXPECT_EQ(ns_from_ms(0), 0);
    EXPECT_EQ(ns_from_ms(1.716418), 1'716'418);
    EXPECT_EQ(ns_from_ms(-0.25), -250'000);
    // A page's clock an hour on still tells the ticks apart.
    const std::int64_t hour_ns = 3600 * nanoseconds_per_second;
    const std::int64_t j = ticks_due(hour_ns);
    EXPECT_EQ(ticks_due(ns_from_ms(ms_from_ns(tick_time_ns(j + 1)) + 1e-4)), j + 1);
    EXPECT_EQ(ticks_due(ns_from_ms(ms_from_ns(tick_time_ns(j + 1)) - 1e-3)), j);
    EXPECT_DOUBLE_EQ(ms_from_ns(retrace_end_ns(70)), 1000.0);
}

TEST(MachineClock, TickSamplePositionsAreExactAtAnyRate) {
    for (const int rate : {48000, 44100, 8000}) {
        const std::int64_t per_period = 1024LL * rate;
        for (long long j : {0LL, 1LL, 16LL, 12345LL, 596591LL, 596592LL, one_year_of_ticks}) {
            const SamplePosition p = tick_sample_position(j, rate);
            const std::int64_t rest = j % 596591 * per_period;
            EXPECT_EQ(p.whole, j / 596591 * per_period + rest / 596591) << rate << " " << j;
            EXPECT_DOUBLE_EQ(p.fraction, static_cast<double>(rest % 596591) / 596591.0) << j;
            EXPECT_NEAR(tick_sample_time(j, rate), static_cast<double>(p.whole) + p.fraction,
                        1e-6 * static_cast<double>(p.whole + 1))
                << rate << " " << j;
        }
    }
}

TEST(MachineClock, ATickThatFallsExactlyOnASample) {
    struct Case {
        int rate;
        std::int64_t tick;  // the first tick that lands on a whole sample
        std::int64_t sample;
    };
    // 596591 = 41 * 14551: at 48 kHz only every 596591st tick lands on a sample; at
    // 41 kHz every 14551st.
    const Case cases[] = {{48000, 596591, 49152000}, {41000, 14551, 1024000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const SamplePosition p = tick_sample_position(c.tick, c.rate);
        EXPECT_EQ(p.whole, c.sample);
        EXPECT_EQ(p.fraction, 0.0);
        EXPECT_EQ(tick_sample_time(c.tick, c.rate), static_cast<double>(c.sample));
        // A tick on the sample is not before it, so it belongs to the block that starts there.
        EXPECT_EQ(last_tick_before_sample(c.sample, c.rate), c.tick - 1);
        EXPECT_EQ(last_tick_before_sample(c.sample + 1, c.rate), c.tick);
        EXPECT_GT(tick_sample_position(c.tick - 1, c.rate).fraction, 0.0);
    }
}

TEST(MachineClock, LastTickBeforeASampleMatchesThePositions) {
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
}

TEST(MachineClock, TheTimeOfDayInWholeHundredthsAcrossMidnight) {
    // floor(100 t): a hundredth (417613.7 units) shows only once it has fully passed.
    EXPECT_EQ(hundredths_in_units(0), 0);
    EXPECT_EQ(hundredths_in_units(417613), 0);
    EXPECT_EQ(hundredths_in_units(417614), 1);
    EXPECT_EQ(hundredths_in_units(virtual_units_per_second), 100);
    EXPECT_EQ(hundredths_in_units(virtual_units_per_second - 1), 99);

    struct Case {
        TimeOfDay start;
        std::int64_t elapsed_hundredths;
        TimeOfDay expected;
    };
    const Case cases[] = {
        {{12, 0, 0, 0}, 0, {12, 0, 0, 0}},
        {{23, 59, 59, 99}, 1, {0, 0, 0, 0}},  // the day wraps
        {{23, 59, 59, 50}, 75, {0, 0, 0, 25}},
        {{0, 0, 0, 0}, hundredths_per_day, {0, 0, 0, 0}},  // a whole day
        {{23, 0, 0, 0}, 2 * hundredths_per_day + 360001, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const TimeOfDay t = time_of_day_after(c.start, c.elapsed_hundredths);
        EXPECT_EQ(hundredths_since_midnight(t), hundredths_since_midnight(c.expected))
            << c.start.hours << ":" << c.start.minutes << " + " << c.elapsed_hundredths;
    }

    // A system clock's reading, the same rule; a leap second shows as :59.
    constexpr std::int64_t ms = 1'000'000;
    EXPECT_EQ(hundredths_since_midnight(time_of_day_reading(0, 0, 0, 0)), 0);
    EXPECT_EQ(hundredths_since_midnight(time_of_day_reading(0, 0, 0, 9 * ms)), 0);
    EXPECT_EQ(hundredths_since_midnight(time_of_day_reading(0, 0, 0, 10 * ms - 1)), 0);
    EXPECT_EQ(hundredths_since_midnight(time_of_day_reading(0, 0, 0, 10 * ms)), 1);
    EXPECT_EQ(hundredths_since_midnight(time_of_day_reading(12, 34, 56, 509 * ms)), 4529650);
    for (const TimeOfDay last : {time_of_day_reading(23, 59, 59, 999 * ms),
                                 time_of_day_reading(23, 59, 60, 999'999'999)}) {
        EXPECT_EQ(last.hours, 23);
        EXPECT_EQ(last.minutes, 59);
        EXPECT_EQ(last.seconds, 59);
        EXPECT_EQ(last.hundredths, 99);
    }
}

TEST(MachineClock, TheTimeOfDayStepsEveryHundredthOnEveryClock) {
    // A second of a system clock and a second of virtual time show the same 100 steps.
    for (std::int64_t ms = 3600000; ms < 3601000; ++ms) {
        const std::int64_t from_ms =
            hundredths_since_midnight(time_of_day_reading(1, 0, 0, (ms - 3600000) * 1'000'000)) -
            360000;
        // The first whole unit at or after the millisecond.
        const std::int64_t units = ((ms - 3600000) * virtual_units_per_second + 999) / 1000;
        EXPECT_EQ(from_ms, hundredths_in_units(units)) << ms;
    }
}

}  // namespace
}  // namespace intro
