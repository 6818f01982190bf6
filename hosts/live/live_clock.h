// SPDX-License-Identifier: MIT
// The live machine's clocks: the monotonic clock in nanoseconds and the local time of day.
// The retrace schedule on them is every host's (timing/retrace_schedule.h); the
// machine's time itself (when retrace m ends, when tick j comes, on which sample) is
// timing/machine_clock.h.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/time_of_day.h"
#include "timing/machine_clock.h"
#include "timing/retrace_schedule.h"

namespace intro {

// The local time of day by the system clock, to the hundredth (a leap second shows as :59).
TimeOfDay local_time_of_day();

// Now on the monotonic clock, in nanoseconds.
inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * nanoseconds_per_second + now.tv_nsec;
}

}  // namespace intro
