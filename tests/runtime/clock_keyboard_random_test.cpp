// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/keyboard.h"
#include "runtime/random.h"
#include "runtime/seconds_since_midnight.h"
#include "tests/runtime/fake_platform.h"

namespace intro {
namespace {

TEST(Clock, SecondsSinceMidnightAsSingle) {
    EXPECT_EQ(seconds_since_midnight(TimeOfDay{23, 59, 59, 99}), 86399.9921875f);
    EXPECT_EQ(seconds_since_midnight(TimeOfDay{12, 34, 56, 50}), 45296.5f);
    EXPECT_EQ(seconds_since_midnight(TimeOfDay{0, 0, 0, 0}), 0.0f);
    EXPECT_EQ(seconds_since_midnight(TimeOfDay{0, 0, 0, 1}), 0.01f);
    EXPECT_EQ(seconds_since_midnight(TimeOfDay{12, 0, 0, 0}), 43200.0f);
    // Just after midnight is below just before it.
    EXPECT_LT(seconds_since_midnight(TimeOfDay{0, 0, 0, 5}),
              seconds_since_midnight(TimeOfDay{23, 59, 59, 95}));

    testing::FakePlatform platform;
    platform.time = TimeOfDay{1, 2, 3, 4};
    EXPECT_EQ(seconds_since_midnight(platform), 3723.04f);
}

TEST(Keyboard, ReadKeyNeverWaitsAndGivesOneOrTwoBytes) {
    testing::FakePlatform platform;
    EXPECT_EQ(read_key(platform), "");
    platform.keys = {escape_key, Key{'a', 0x1E}, Key{13, 0x1C}, Key{0, 0x3B}, Key{0, 'h'}};
    EXPECT_EQ(read_key(platform), "\x1b");
    EXPECT_EQ(read_key(platform), "a");
    EXPECT_EQ(read_key(platform), "\r");
    EXPECT_EQ(read_key(platform), std::string("\0\x3b", 2));
    EXPECT_EQ(read_key(platform), std::string("\0h", 2));
    EXPECT_EQ(read_key(platform), "");
}

TEST(Keyboard, UpperCaseChangesOnlyLowerCaseLetters) {
    EXPECT_EQ(upper_case("a"), "A");
    EXPECT_EQ(upper_case("\x1b"), "\x1b");
    EXPECT_EQ(upper_case("azAZ`{09\xe4"), "AZAZ`{09\xe4");
    // The scan code of a 2-byte key changes too when it lies in a..z; the 0 stays.
    EXPECT_EQ(upper_case(std::string("\0h", 2)), std::string("\0H", 2));
    EXPECT_EQ(upper_case(""), "");
}

constexpr float unit = 1.0f / 16777216.0f;

TEST(Random, SequenceFromTheStartSeed) {
    RandomState random;
    EXPECT_EQ(random.seed, 327680u);
    const std::uint32_t expected[] = {11837123, 8949370, 9722709, 4858052, 5065847};
    for (std::uint32_t seed : expected) {
        EXPECT_EQ(random_unit(random), static_cast<float>(seed) * unit);
        EXPECT_EQ(random.seed, seed);
    }
}

TEST(Random, SeedingFromTheDoublesUpperHalf) {
    RandomState random;
    seed_random(random, 0.0f);
    EXPECT_EQ(random.seed, 0u);
    EXPECT_EQ(random_unit(random), 12820163.0f * unit);

    RandomState noon;
    seed_random(noon, 43200.0f);
    EXPECT_EQ(noon.seed, 5825792u);  // 0x40E5 ^ 0x1800 = 0x58E5

    // The low 8 bits of the seed stay.
    RandomState kept;
    kept.seed = 0xABCDEF;
    seed_random(kept, 43200.0f);
    EXPECT_EQ(kept.seed, 0x58E5EFu);

    // Values that differ only in the single's lowest significand bits seed alike.
    RandomState a, b;
    seed_random(a, 45296.5f);
    seed_random(b, 45296.50390625f);  // one single step (1/256) above
    EXPECT_EQ(a.seed, b.seed);
}

TEST(Random, LargestValueIsBelowOne) {
    // The seed that steps to 2^24 - 1: (2^24 - 1 - c) / m modulo 2^24, with m's inverse by
    // Newton's iteration (each step doubles the correct low bits).
    const std::uint32_t m = 0xFD43FD;
    std::uint32_t inverse = m;
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - m * inverse;
    RandomState random;
    random.seed = ((0xFFFFFFu - 0xC39EC3u) * inverse) & 0xFFFFFFu;
    const float largest = random_unit(random);
    EXPECT_EQ(random.seed, 0xFFFFFFu);
    EXPECT_EQ(largest, 16777215.0f * unit);
    EXPECT_LT(largest, 1.0f);
}

}  // namespace
}  // namespace intro
