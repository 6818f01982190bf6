// SPDX-License-Identifier: MIT
// The display's retrace schedule as the program meets it, the one rule of every host that
// runs on a real clock (the desktop, the terminal, the page; docs/clock.md says why). The
// program asks to wait for the end of the next retrace; when it asks late, after the retrace
// that should have followed the last one it met has already ended, it is not kept waiting
// for a further one: it meets the retrace that ended last, at once.
#pragma once

#include <cstdint>

namespace intro {

struct RetraceSchedule {
    std::int64_t last_met = 0;  // retrace 0 ends at t0
};

struct RetraceWait {
    std::int64_t retrace = 0;   // the retrace the caller meets
    std::int64_t until_ns = 0;  // its end, after t0
    bool sleep = false;         // false: it has ended already; go on at once
};

// `elapsed_ns`: the host's clock, after t0.
RetraceWait next_retrace(RetraceSchedule& schedule, std::int64_t elapsed_ns);

}  // namespace intro
