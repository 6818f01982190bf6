// The page's clock as the program sees it: retraces and timer ticks counted in milliseconds
// from an origin, and the time of day stepping as the system clock steps.
#pragma once

#include "platform/platform.h"
#include "runtime/music_player.h"

namespace intro {

inline constexpr double retrace_ms = 1000.0 / 70.0;
inline constexpr double tick_ms = 1000.0 * player_tick_divisor / pit_clock_hz;

// The end of the first retrace that ends after `now_ms`.
double next_retrace_end(double origin_ms, double now_ms);

// The time of day as the system clock shows it at `ms_since_midnight`: it steps with the
// clock's ticks, 1193182/65536 a second, in whole hundredths.
TimeOfDay time_of_day_at(double ms_since_midnight);

}  // namespace intro
