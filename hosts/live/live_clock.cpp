// SPDX-License-Identifier: MIT
#include "hosts/live/live_clock.h"

#include "hosts/os/system_info.h"

namespace intro {

// Reads the real-time clock once, so the seconds and the nanoseconds of the returned time belong
// to the same instant.
TimeOfDay local_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm local = local_time(now.tv_sec);
    return time_of_day_reading(local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec);
}

}  // namespace intro
