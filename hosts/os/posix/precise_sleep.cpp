// SPDX-License-Identifier: MIT
#include "hosts/os/precise_sleep.h"

#include <time.h>

#include <cerrno>

namespace intro {

// Sleeps until an absolute time on CLOCK_MONOTONIC.
PreciseSleeper::PreciseSleeper() = default;
PreciseSleeper::~PreciseSleeper() = default;

void PreciseSleeper::sleep_until(std::int64_t monotonic_target_ns) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(monotonic_target_ns / 1'000'000'000);
    until.tv_nsec = static_cast<long>(monotonic_target_ns % 1'000'000'000);
    // The target is absolute, so starting again after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace intro
