// SPDX-License-Identifier: MIT
#include "timing/machine_clock.h"

#include <cmath>

namespace intro {

namespace {

constexpr std::int64_t nanoseconds_per_1024_seconds = 1024 * nanoseconds_per_second;
// The largest integer below which every integer is exact in a double.
constexpr std::int64_t exact_in_double = std::int64_t{1} << 53;

// floor(a / b) for b > 0 and any a.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

std::int64_t retrace_end_ns(std::int64_t m) {
    return m / retraces_per_second * nanoseconds_per_second +
           m % retraces_per_second * nanoseconds_per_second / retraces_per_second;
}

std::int64_t retraces_ended(std::int64_t elapsed_ns) {
    const std::int64_t seconds = floor_div(elapsed_ns, nanoseconds_per_second);
    const std::int64_t rest = elapsed_ns - seconds * nanoseconds_per_second;
    // Retrace m has ended when m*1e9/70 <= elapsed, i.e. m <= elapsed*70/1e9. The ends are
    // rounded down in retrace_end_ns, so take the count the same way: the largest m whose
    // rounded end is not after `elapsed_ns`.
    std::int64_t m =
        seconds * retraces_per_second + rest * retraces_per_second / nanoseconds_per_second;
    while (retrace_end_ns(m + 1) <= elapsed_ns)
        ++m;
    return m;
}

std::int64_t tick_time_ns(std::int64_t j) {
    return j / ticks_per_1024_seconds * nanoseconds_per_1024_seconds +
           j % ticks_per_1024_seconds * nanoseconds_per_1024_seconds / ticks_per_1024_seconds;
}

std::int64_t ticks_due(std::int64_t elapsed_ns) {
    if (elapsed_ns < 0)
        return 0;
    const std::int64_t periods = elapsed_ns / nanoseconds_per_1024_seconds;
    const std::int64_t rest = elapsed_ns % nanoseconds_per_1024_seconds;
    std::int64_t j = periods * ticks_per_1024_seconds +
                     rest * ticks_per_1024_seconds / nanoseconds_per_1024_seconds;
    while (tick_time_ns(j + 1) <= elapsed_ns)
        ++j;
    return j;
}

std::int64_t ns_from_ms(double ms) {
    return static_cast<std::int64_t>(std::floor(ms * 1e6));
}

SamplePosition tick_sample_position(std::int64_t j, int rate_hz) {
    // Sample of tick j = j * 1024 * rate / 596591; split j to keep the product in range.
    const std::int64_t per_period = 1024 * static_cast<std::int64_t>(rate_hz);
    const std::int64_t periods = j / ticks_per_1024_seconds;
    const std::int64_t numerator = j % ticks_per_1024_seconds * per_period;
    SamplePosition position;
    position.whole = periods * per_period + numerator / ticks_per_1024_seconds;
    position.fraction = static_cast<double>(numerator % ticks_per_1024_seconds) /
                        static_cast<double>(ticks_per_1024_seconds);
    return position;
}

double tick_sample_time(std::int64_t j, int rate_hz) {
    const std::int64_t per_period = 1024 * static_cast<std::int64_t>(rate_hz);
    if (j >= 0 && j < exact_in_double / per_period) {
        // Both operands exact: one correctly rounded division.
        return static_cast<double>(j * per_period) / static_cast<double>(ticks_per_1024_seconds);
    }
    const SamplePosition p = tick_sample_position(j, rate_hz);
    return static_cast<double>(p.whole) + p.fraction;
}

std::int64_t last_tick_before_sample(std::int64_t sample, int rate_hz) {
    if (sample <= 0)
        return 0;
    // Tick j comes before the sample when j * 1024 * rate < sample * 596591.
    const std::int64_t per_period = 1024 * static_cast<std::int64_t>(rate_hz);
    const std::int64_t periods = sample / per_period;
    const std::int64_t product = sample % per_period * ticks_per_1024_seconds;
    return periods * ticks_per_1024_seconds + floor_div(product - 1, per_period);
}

}  // namespace intro
