// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/numbers.h"
#include "runtime/runtime_error.h"

namespace intro {
namespace {

// Pins down the conversions from real and wide integer values to 16-bit integers. Rounding is
// driven by tables of this type, whose values are long double so that inputs just beside a half
// stay exact enough to matter. Out-of-range input must raise an overflow error, whereas wrap16
// folds it back into range.
struct RoundCase {
    long double x;
    int expected;
};

TEST(RoundToInt, NearestWithHalvesToEven) {
    const RoundCase cases[] = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {0.5L, 0},
        {-0.5L, 0},
        {1.5L, 2},
        {2.4999L, 2},
        {2.5001L, 3},
        {-2.5001L, -3},
        {32767.4L, 32767},
        {-32768.5L, -32768},
        {-32767.5L, -32768},
        {32766.5L, 32766},
        {0.0L, 0},
        {-0.0L, 0},
        // Just below one half in extended precision: a double would round this up.
        {0.5L - std::numeric_limits<long double>::epsilon() / 4, 0},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(round_to_int(c.x), c.expected) << static_cast<double>(c.x);
}

// The limits are not symmetric, because halves go to the even neighbour: 32767.5 would become
// 32768 and fails, while -32768.5 becomes -32768 and passes, so the low side is probed with
// -32768.51.
TEST(RoundToInt, OverflowOutsideSixteenBits) {
    const long double cases[] = {32767.5L,
                                 32768.0L,
                                 -32768.51L,
                                 -32769.0L,
                                 1e30L,
                                 std::numeric_limits<long double>::infinity(),
                                 -std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
    for (long double x : cases) {
        try {
            round_to_int(x);
            ADD_FAILURE() << "no error for " << static_cast<double>(x);
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.code(), ErrorCode::overflow);
            EXPECT_EQ(error.text(), "Overflow");
        }
    }
}

TEST(FloorReal, TowardMinusInfinity) {
    EXPECT_EQ(floor_real(2.9L), 2.0L);
    EXPECT_EQ(floor_real(-0.5L), -1.0L);
    EXPECT_EQ(floor_real(-3.0L), -3.0L);
    // Rounding -0.5 directly gives 0; taking the floor first gives -1.
    EXPECT_EQ(round_to_int(floor_real(-0.5L)), -1);
}

TEST(Wrap16, WrapsModulo65536) {
    EXPECT_EQ(wrap16(32767 + 1), -32768);
    EXPECT_EQ(wrap16(-32768 - 1), 32767);
    // 90000 lies above 32767, so 65536 is subtracted once.
    EXPECT_EQ(wrap16(300L * 300L), 24464);  // 90000 - 65536
    EXPECT_EQ(wrap16(-1), -1);
}

}  // namespace
}  // namespace intro
