// SPDX-License-Identifier: MIT
#include "runtime/seconds_since_midnight.h"

namespace intro {

float seconds_since_midnight(const TimeOfDay& time) {
    // The quotient is taken in extended precision, then rounded once more to single: above
    // 65536 s the single's spacing is 1/128 s.
    const long double seconds = static_cast<long double>(hundredths_since_midnight(time)) / 100.0L;
    return static_cast<float>(seconds);
}

}  // namespace intro
