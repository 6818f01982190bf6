// The page's clock: the retrace a wait waits for, and the time of day in the system clock's
// steps.
#include "hosts/web/page_clock.h"

#include <gtest/gtest.h>

#include <set>

namespace intro {
namespace {

long hundredths_of(const TimeOfDay& t) {
    return ((t.hours * 60L + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

TEST(PageClock, AWaitEndsAtTheNextRetraceEndAfterNow) {
    constexpr double origin = 1234.5;
    for (int m = 0; m < 2000; ++m) {
        const double boundary = origin + m * retrace_ms;
        const double end = next_retrace_end(origin, boundary);
        EXPECT_GT(end, boundary) << m;
        EXPECT_NEAR(end, origin + (m + 1) * retrace_ms, 1e-6) << m;
        EXPECT_NEAR(next_retrace_end(origin, boundary + retrace_ms / 2), end, 1e-6) << m;
    }
}

TEST(PageClock, TimeOfDayStepsWithTheSystemClock) {
    EXPECT_EQ(hundredths_of(time_of_day_at(0)), 0);
    // 12:34:56.50 shows the time of the clock's last tick, less than a tick before.
    const long shown = hundredths_of(time_of_day_at(45296500));
    EXPECT_LE(shown, 4529650);
    EXPECT_GE(shown, 4529650 - 6);

    // About 18.2 steps a second, 5 or 6 hundredths apart.
    std::set<long> steps;
    for (int ms = 3600000; ms < 3601000; ++ms)
        steps.insert(hundredths_of(time_of_day_at(ms)));
    EXPECT_GE(steps.size(), 18u);
    EXPECT_LE(steps.size(), 19u);
    for (auto a = steps.begin(), b = std::next(a); b != steps.end(); ++a, ++b) {
        EXPECT_GE(*b - *a, 5);
        EXPECT_LE(*b - *a, 6);
    }

    const TimeOfDay last = time_of_day_at(86399999);
    EXPECT_EQ(last.hours, 23);
    EXPECT_EQ(last.minutes, 59);
    EXPECT_EQ(last.seconds, 59);
    EXPECT_GE(last.hundredths, 90);
}

}  // namespace
}  // namespace intro
