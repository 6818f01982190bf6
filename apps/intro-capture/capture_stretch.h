// SPDX-License-Identifier: MIT
// The stretch of frames a capture writes, and its span in virtual time.
//
// Every frame of the scene lasts two retraces (2/70 s): frame k is drawn in the span
// [end(k) - 2/70 s, end(k)), end(k) being the time it finished. The written stretch of
// frames first..last spans [end(first) - 2/70 s, end(last)), and the sound written with it
// is the run's sound in that span: sample n of the run lies at n/48000 s, and the stretch
// holds the samples n with start <= n/48000 s < end. 35 frames are 48000 samples.
#pragma once

#include <cstdint>

#include "timing/machine_clock.h"

namespace intro {

inline constexpr std::int64_t units_per_frame = 2 * units_per_retrace;

struct CaptureStretch {
    long first = 1;  // frames first..last are written (none when last < first)
    long last = 0;

    bool written(long frame) const { return frame >= first && frame <= last; }
};

// The number of samples at `rate_hz` that lie before `units` of virtual time:
// ceil(units * rate / units_per_second).
constexpr std::int64_t samples_before(std::int64_t units, std::int64_t rate_hz) {
    const std::int64_t numerator = units * rate_hz;
    return numerator / virtual_units_per_second +
           (numerator % virtual_units_per_second != 0 ? 1 : 0);
}

}  // namespace intro
