#include "hosts/web/page_clock.h"

#include <cmath>
#include <cstdint>

namespace intro {

namespace {

constexpr std::int64_t clock_tick_pit_periods = 65536;

}  // namespace

double next_retrace_end(double origin_ms, double now_ms) {
    const double end = origin_ms + (std::floor((now_ms - origin_ms) / retrace_ms) + 1) * retrace_ms;
    // Rounding must not make the retrace that ends just now the one waited for.
    return end > now_ms ? end : end + retrace_ms;
}

TimeOfDay time_of_day_at(double ms_since_midnight) {
    const auto ms = static_cast<std::int64_t>(std::floor(ms_since_midnight));
    const auto pit = static_cast<std::int64_t>(pit_clock_hz);
    // Whole clock ticks since midnight, then the time of the last one in hundredths.
    const std::int64_t ticks = ms * pit / (clock_tick_pit_periods * 1000);
    return time_of_day_from_hundredths(ticks * clock_tick_pit_periods * 100 / pit %
                                       hundredths_per_day);
}

}  // namespace intro
