// SPDX-License-Identifier: MIT
// The time-of-day clock in seconds since midnight, as a single.
#pragma once

#include "platform/platform.h"

namespace intro {

// (((h*60 + m)*60 + s)*100 + hundredths) / 100 in extended precision, stored as single.
float clock_seconds(const TimeOfDay& time);
inline float clock_seconds(Platform& platform) {
    return clock_seconds(platform.time_of_day());
}

}  // namespace intro
