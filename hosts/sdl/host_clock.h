// The desktop host's two clocks, kept exactly on the monotonic clock (nanoseconds) and on
// the sample clock:
//   the emulated display's retraces, 70 a second: retrace m ends at t0 + m/70 s;
//   the music timer's ticks, 1193182/2048 a second: tick j at t0 + j*2048/1193182 s,
//   which at 48000 samples a second is sample j*49152000/596591.
// Integer arithmetic throughout, so no drift however long the program runs.
#pragma once

#include <cstdint>
#include <ctime>

namespace intro {

inline constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// Now on the monotonic clock, in nanoseconds.
inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}
inline constexpr int retraces_per_second = 70;
// 2048/1193182 s = 1024/596591 s: 596591 ticks every 1024 s exactly.
inline constexpr std::int64_t ticks_per_1024_seconds = 596591;

// The end of retrace m, in nanoseconds after t0.
std::int64_t retrace_end_ns(std::int64_t m);
// The last retrace that has ended by `elapsed_ns` after t0.
std::int64_t retraces_ended(std::int64_t elapsed_ns);

// The time of timer tick j, in nanoseconds after t0 (rounded down).
std::int64_t tick_time_ns(std::int64_t j);
// The number of ticks that have come by `elapsed_ns` after t0.
std::int64_t ticks_due(std::int64_t elapsed_ns);

// Where tick j falls on a sample clock of `rate_hz`: the whole sample and the fraction.
struct SamplePosition {
    std::int64_t whole = 0;
    double fraction = 0.0;
    double as_double() const { return static_cast<double>(whole) + fraction; }
};
SamplePosition tick_sample_position(std::int64_t j, int rate_hz);
// The last tick that comes before sample `sample` (at a position < sample), 0 for none.
std::int64_t last_tick_before_sample(std::int64_t sample, int rate_hz);

// The display's retrace schedule as the program meets it. The program asks to wait for the
// end of the next retrace; when it asks late, after the retrace that should have followed
// the last one it met has already ended, it is not kept waiting for a further one: it meets
// the retrace that ended last, at once.
struct RetraceSchedule {
    std::int64_t last_met = 0;  // retrace 0 ends at t0
};

struct RetraceWait {
    std::int64_t retrace = 0;   // the retrace the caller meets
    std::int64_t until_ns = 0;  // its end, after t0
    bool sleep = false;         // false: it has ended already; go on at once
};

RetraceWait next_retrace(RetraceSchedule& schedule, std::int64_t elapsed_ns);

}  // namespace intro
