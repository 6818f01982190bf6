// SPDX-License-Identifier: MIT
#include "runtime/clock.h"

namespace intro {

float clock_seconds(const TimeOfDay& time) {
    const long hundredths =
        ((static_cast<long>(time.hours) * 60 + time.minutes) * 60 + time.seconds) * 100 +
        time.hundredths;
    // The quotient is taken in extended precision, then rounded once more to single: above
    // 65536 s the single's spacing is 1/128 s.
    const long double seconds = static_cast<long double>(hundredths) / 100.0L;
    return static_cast<float>(seconds);
}

}  // namespace intro
