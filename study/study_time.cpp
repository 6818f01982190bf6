// SPDX-License-Identifier: MIT
#include "study/study_time.h"

#include <cstdio>

namespace intro {

namespace {

// Writes a time of day as fixed-width text and reads it back strictly. The parser checks the
// length and separators, then has each field checked for digits and range here; one bad field
// rejects the whole text.
std::optional<int> two_digits(std::string_view text, int max) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return std::nullopt;
    const int value = (text[0] - '0') * 10 + (text[1] - '0');
    if (value > max)
        return std::nullopt;
    return value;
}

}  // namespace

std::string time_of_day_text(const TimeOfDay& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours % 100, t.minutes % 100,
                  t.seconds % 100, t.hundredths % 100);
    return text;
}

std::optional<TimeOfDay> parse_time_of_day_text(std::string_view text) {
    // The length is tested first, which keeps the indexing within the text. 23:59:59.99 is the
    // latest time accepted.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.')
        return std::nullopt;
    const auto h = two_digits(text.substr(0, 2), 23);
    const auto m = two_digits(text.substr(3, 2), 59);
    const auto s = two_digits(text.substr(6, 2), 59);
    const auto c = two_digits(text.substr(9, 2), 99);
    if (!h || !m || !s || !c)
        return std::nullopt;
    return TimeOfDay{*h, *m, *s, *c};
}

}  // namespace intro
