// SPDX-License-Identifier: MIT
// The one text form of the time of day, HH:MM:SS.hh: what is written reads back, and only it.
#include "platform/time_of_day_text.h"

#include <gtest/gtest.h>

namespace intro {
namespace {

TEST(TimeOfDayText, ReadsBackWhatItWritesAndRefusesAnythingElse) {
    for (const TimeOfDay t :
         {TimeOfDay{0, 0, 0, 0}, TimeOfDay{23, 59, 59, 99}, TimeOfDay{7, 5, 3, 1}})
        EXPECT_EQ(hundredths_since_midnight(*parse_time_of_day_text(time_of_day_text(t))),
                  hundredths_since_midnight(t));
    EXPECT_EQ(time_of_day_text(TimeOfDay{7, 5, 3, 1}), "07:05:03.01");
    EXPECT_EQ(time_of_day_text(TimeOfDay{23, 59, 59, 99}), "23:59:59.99");
    for (const char* bad :
         {"24:00:00.00", "12:60:00.00", "12:00:60.00", "12:00:00.0", "12:00:00", "12-00-00.00",
          " 12:00:00.00", "12:00:00.00 ", "1a:00:00.00", "-0:00:00.00", "+1:00:00.00",
          "12:-1:00.00", "12:00:00.-1", "1:00:00.000", ""})
        EXPECT_FALSE(parse_time_of_day_text(bad)) << bad;
}

}  // namespace
}  // namespace intro
