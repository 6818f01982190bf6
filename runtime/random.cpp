// SPDX-License-Identifier: MIT
#include "runtime/random.h"

#include <cstring>

namespace intro {

namespace {

constexpr std::uint32_t seed_mask = 0xFFFFFF;  // the seed has 24 bits
constexpr std::uint32_t multiplier = 0xFD43FD;
constexpr std::uint32_t increment = 0xC39EC3;
constexpr float seed_range = 16777216.0f;  // 2^24

}  // namespace

float random_unit(RandomState& random) {
    // Unsigned arithmetic wraps modulo 2^32, and 2^24 divides that: the low 24 bits are exact.
    random.seed = (random.seed * multiplier + increment) & seed_mask;
    return static_cast<float>(random.seed) / seed_range;  // exact: a multiple of 2^-24
}

void seed_random(RandomState& random, float x) {
    const double widened = x;
    std::uint64_t pattern = 0;
    std::memcpy(&pattern, &widened, sizeof pattern);
    const auto w3 = static_cast<std::uint32_t>((pattern >> 48) & 0xFFFF);
    const auto w2 = static_cast<std::uint32_t>((pattern >> 32) & 0xFFFF);
    random.seed = (random.seed & 0xFF) | ((w3 ^ w2) << 8);
}

}  // namespace intro
