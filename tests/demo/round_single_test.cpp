// SPDX-License-Identifier: MIT
// The edge burner's rounding of singles agrees with round_to_int everywhere, "Overflow"
// included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "demo/round_single.h"
#include "runtime/numbers.h"

namespace intro {
namespace {

template <class Round>
std::optional<int> rounded(Round round, float x) {
    try {
        return round(x);
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code(), ErrorCode::overflow);
        return std::nullopt;
    }
}

void expect_same(float x) {
    const auto reference = rounded([](float v) { return int{round_to_int(v)}; }, x);
    const auto single = rounded([](float v) { return int{round_single_to_int(v)}; }, x);
    ASSERT_EQ(reference, single) << x;
}

TEST(RoundSingle, AgreesWithRoundToInt) {
    // Every quarter from beyond -32769 to beyond 32769: all the halves and both range ends.
    for (int k = -4 * 32770; k <= 4 * 32770; ++k)
        expect_same(static_cast<float>(k) / 4.0f);
    // Values next to the halves, and a spread of bit patterns.
    for (float x : {0.49999997f, 0.50000006f, -0.49999997f, -2.5000002f, 32767.498f, 32767.5f,
                    -32768.5f, -32768.504f, 1e-30f, -1e-30f, 1e30f, -1e30f})
        expect_same(x);
    std::uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float x;
        std::memcpy(&x, &bits, sizeof x);
        expect_same(x);
    }
    expect_same(std::numeric_limits<float>::quiet_NaN());
    expect_same(std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace intro
