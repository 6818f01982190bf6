// SPDX-License-Identifier: MIT
// Sleeping until a moment on the monotonic clock (clock_gettime's CLOCK_MONOTONIC), to well
// under a millisecond. Windows has no absolute sleep on that clock (winpthreads'
// clock_nanosleep takes only CLOCK_REALTIME, and fails at once for the monotonic clock), so
// there a high-resolution waitable timer sleeps for the time left.
#pragma once

#include <cstdint>

namespace intro {

class PreciseSleeper {
  public:
    PreciseSleeper();
    ~PreciseSleeper();
    PreciseSleeper(const PreciseSleeper&) = delete;
    PreciseSleeper& operator=(const PreciseSleeper&) = delete;

    // Returns at `monotonic_target_ns` or later; at once when it has passed. A signal only
    // records its request: the sleep goes on to its end.
    void sleep_until(std::int64_t monotonic_target_ns);

  private:
    void* timer_ = nullptr;  // Windows: the waitable timer
};

}  // namespace intro
