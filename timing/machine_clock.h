// SPDX-License-Identifier: MIT
// The emulated machine's time, kept exactly in integers, and its conversions to the units
// every host counts in. Two clocks run from one origin t0:
//   the display's retraces, 70 a second:         retrace m ends at t0 + m/70 s;
//   the music timer, 1193182/2048 ticks a second: tick j comes at t0 + j*2048/1193182 s,
//                                                  that is 596591 ticks every 1024 s.
// Every conversion computes an event's time from its index, never by adding steps, so no
// rounding accumulates however long a host runs. The time of day is read to the hundredth:
// floor(100 t).
#pragma once

#include <cstdint>

#include "platform/time_of_day.h"
#include "runtime/music_player.h"

namespace intro {

inline constexpr std::int64_t retraces_per_second = 70;
inline constexpr std::int64_t ticks_per_1024_seconds = 596591;

// The common unit of both clocks: 1/41761370 s, so that
//   retrace m ends at m * 596591 units and tick j comes at j * 71680 units.
inline constexpr std::int64_t virtual_units_per_second = 41761370;
inline constexpr std::int64_t units_per_retrace = 596591;  // 1/70 s
inline constexpr std::int64_t units_per_tick = 71680;      // 2048/1193182 s
static_assert(units_per_retrace * retraces_per_second == virtual_units_per_second);
static_assert(units_per_tick * ticks_per_1024_seconds == 1024 * virtual_units_per_second);
// The music timer's rate as the player states it: the PIT's clock over the player's divisor.
static_assert(ticks_per_1024_seconds * player_tick_divisor == 1024 * pit_clock_hz);

inline constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// --- Virtual units ------------------------------------------------------------------------
constexpr std::int64_t retrace_end_units(std::int64_t m) {
    return m * units_per_retrace;
}
constexpr std::int64_t tick_time_units(std::int64_t j) {
    return j * units_per_tick;
}
// The number of ticks that have come by `units` after t0.
constexpr std::int64_t ticks_due_by_units(std::int64_t units) {
    return units < 0 ? 0 : units / units_per_tick;
}

// --- Nanoseconds (a host's monotonic clock) -----------------------------------------------
// The end of retrace m, in nanoseconds after t0 (rounded down).
std::int64_t retrace_end_ns(std::int64_t m);
// The last retrace whose end (as retrace_end_ns gives it) is not after `elapsed_ns`.
std::int64_t retraces_ended(std::int64_t elapsed_ns);
// The time of tick j, in nanoseconds after t0 (rounded down).
std::int64_t tick_time_ns(std::int64_t j);
// The number of ticks that have come by `elapsed_ns` after t0 (0 before t0).
std::int64_t ticks_due(std::int64_t elapsed_ns);

// --- Milliseconds (the browser's clock, a double with a fraction) ------------------------
// The whole nanoseconds in `ms` milliseconds, rounded down.
std::int64_t ns_from_ms(double ms);
constexpr double ms_from_ns(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// --- Audio samples, at any rate -----------------------------------------------------------
// Where tick j falls on a sample clock of `rate_hz`: the whole sample and the fraction.
struct SamplePosition {
    std::int64_t whole = 0;
    double fraction = 0.0;
};
SamplePosition tick_sample_position(std::int64_t j, int rate_hz);
// Tick j's time in samples as a double, j*1024*rate/596591 correctly rounded while the
// product is exact in a double (some days of ticks at 48 kHz), whole + fraction beyond.
double tick_sample_time(std::int64_t j, int rate_hz);
// The last tick that comes before sample `sample` (at a position < sample), 0 for none.
std::int64_t last_tick_before_sample(std::int64_t sample, int rate_hz);

// --- The time of day (platform/time_of_day.h) in virtual time ----------------------------
// The whole hundredths that have passed in `units` (>= 0) of virtual time: floor(100 t).
constexpr std::int64_t hundredths_in_units(std::int64_t units) {
    return units * hundredths_per_second / virtual_units_per_second;
}

}  // namespace intro
