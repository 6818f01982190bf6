// SPDX-License-Identifier: MIT
// The time of day in seconds since midnight, as a single: what the program reads its clock as.
#pragma once

#include "platform/platform.h"

namespace intro {

// hundredths_since_midnight / 100 in extended precision, stored as single.
float seconds_since_midnight(const TimeOfDay& time);
inline float seconds_since_midnight(Platform& platform) {
    return seconds_since_midnight(platform.time_of_day());
}

}  // namespace intro
