// SPDX-License-Identifier: MIT
// A time of day as study mode writes and reads it: "HH:MM:SS.hh", as the capture's --start
// takes it, so that a study position and its capture command name the same start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time_of_day.h"

namespace intro {

std::string time_of_day_text(const TimeOfDay& time);
// None unless `text` is exactly HH:MM:SS.hh with each field in range.
std::optional<TimeOfDay> parse_time_of_day_text(std::string_view text);

}  // namespace intro
