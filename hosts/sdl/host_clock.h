// SPDX-License-Identifier: MIT
// The desktop host's clock: the monotonic clock in nanoseconds, and the display's retrace
// schedule as the program meets it on that clock. The machine's time itself (when retrace m
// ends, when tick j comes, on which sample) is runtime/machine_clock.h.
#pragma once

#include <cstdint>
#include <ctime>

#include "runtime/machine_clock.h"

namespace intro {

// The local time of day by the system clock, to the hundredth (a leap second shows as :59).
TimeOfDay local_time_of_day();

// Now on the monotonic clock, in nanoseconds.
inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}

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
