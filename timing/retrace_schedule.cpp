// SPDX-License-Identifier: MIT
#include "timing/retrace_schedule.h"

#include "timing/machine_clock.h"

namespace intro {

// Picks the retrace to meet and stores it in last_met, from which the next call goes on.
RetraceWait next_retrace(RetraceSchedule& schedule, std::int64_t elapsed_ns) {
    RetraceWait wait;
    const std::int64_t wanted = schedule.last_met + 1;
    if (elapsed_ns < retrace_end_ns(wanted)) {
        wait.retrace = wanted;
        wait.sleep = true;
    } else {
        // With last_met 5, asking at 115 ms meets retrace 8, skipping 6 and 7.
        wait.retrace = retraces_ended(elapsed_ns);
    }
    wait.until_ns = retrace_end_ns(wait.retrace);
    schedule.last_met = wait.retrace;
    return wait;
}

}  // namespace intro
