// SPDX-License-Identifier: MIT
// The time of day as the program reads it: the local time to the hundredth, and its
// conversions to and from hundredths since midnight. Every host reads the time of day through
// these, so it steps every hundredth, floor(100 t), and wraps at midnight the same way on all.
#pragma once

#include <cstdint>

namespace intro {

// The local time of day, as the system clock reports it.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

inline constexpr std::int64_t hundredths_per_second = 100;
inline constexpr std::int64_t hundredths_per_day = 24 * 60 * 60 * hundredths_per_second;

constexpr std::int64_t hundredths_since_midnight(const TimeOfDay& t) {
    return ((static_cast<std::int64_t>(t.hours) * 60 + t.minutes) * 60 + t.seconds) *
               hundredths_per_second +
           t.hundredths;
}

// The time of day `h` hundredths of a second after midnight (0 <= h < hundredths_per_day).
constexpr TimeOfDay time_of_day_from_hundredths(std::int64_t h) {
    return TimeOfDay{static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
                     static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
}

// The time of day `elapsed_hundredths` (>= 0) after `start`, wrapping at midnight.
constexpr TimeOfDay time_of_day_after(const TimeOfDay& start, std::int64_t elapsed_hundredths) {
    return time_of_day_from_hundredths((hundredths_since_midnight(start) + elapsed_hundredths) %
                                       hundredths_per_day);
}

// A system clock's local reading (hours, minutes, seconds and the nanoseconds into the
// second) to the hundredth: floor(100 t). A leap second shows as :59.
constexpr TimeOfDay time_of_day_reading(int hours, int minutes, int seconds,
                                        std::int64_t nanoseconds) {
    return TimeOfDay{hours, minutes, seconds < 60 ? seconds : 59,
                     static_cast<int>(nanoseconds / 10'000'000)};
}

}  // namespace intro
