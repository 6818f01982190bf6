// SPDX-License-Identifier: MIT
// The time of day as the programs write and read it: "HH:MM:SS.hh", two digits a field. One
// form for the capture's and intro's --start, study mode's position and the capture command
// it prints, so that they all name the same moment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time_of_day.h"
#include "platform/whole_number.h"

namespace intro {

// "HH:MM:SS.hh" of a time of day (each field in its range).
inline std::string time_of_day_text(const TimeOfDay& time) {
    std::string text = "00:00:00.00";
    const int fields[] = {time.hours, time.minutes, time.seconds, time.hundredths};
    for (std::size_t i = 0; i < 4; ++i) {
        const int value = fields[i] % 100;
        text[i * 3] = static_cast<char>('0' + value / 10);
        text[i * 3 + 1] = static_cast<char>('0' + value % 10);
    }
    return text;
}

// The time of day `text` is: exactly HH:MM:SS.hh, each field two digits and in its range
// (hours 0 to 23, minutes and seconds 0 to 59); none for any other text.
inline std::optional<TimeOfDay> parse_time_of_day_text(std::string_view text) {
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.')
        return std::nullopt;
    // Two digits: the number reader takes a sign, which no field has.
    const auto field = [text](std::size_t at, int max) -> std::optional<int> {
        const std::string_view digits = text.substr(at, 2);
        if (digits[0] == '-')
            return std::nullopt;
        return whole_number_in(digits, 0, max);
    };
    const auto h = field(0, 23);
    const auto m = field(3, 59);
    const auto s = field(6, 59);
    const auto c = field(9, 99);
    if (!h || !m || !s || !c)
        return std::nullopt;
    return TimeOfDay{*h, *m, *s, *c};
}

}  // namespace intro
