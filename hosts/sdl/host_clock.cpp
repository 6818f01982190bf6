// SPDX-License-Identifier: MIT
#include "hosts/sdl/host_clock.h"

#include "hosts/os/system_info.h"

namespace intro {

// Reads the local time of day, and picks the retrace a caller meets, recording it in the caller's
// schedule for the next call.
TimeOfDay local_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm local = local_time(now.tv_sec);
    return time_of_day_reading(local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec);
}

RetraceWait next_retrace(RetraceSchedule& schedule, std::int64_t elapsed_ns) {
    RetraceWait wait;
    const std::int64_t wanted = schedule.last_met + 1;
    if (elapsed_ns < retrace_end_ns(wanted)) {
        wait.retrace = wanted;
        wait.sleep = true;
    } else {
        // Late: with last_met 5 and retrace 8 the last ended, 8 is met and 6 and 7 are skipped.
        wait.retrace = retraces_ended(elapsed_ns);
    }
    wait.until_ns = retrace_end_ns(wait.retrace);
    schedule.last_met = wait.retrace;
    return wait;
}

}  // namespace intro
